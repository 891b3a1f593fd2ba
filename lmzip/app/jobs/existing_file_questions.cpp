// The per-file question about existing files during an extraction run.
#include "lmzip/app/jobs/existing_file_questions.h"

#include <QFileInfo>

#include "lmzip/app/commands/free_name.h"
#include "lmzip/app/jobs/zip_job.h"

namespace lmzip::app {

namespace {

bool Exists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

}  // namespace

ExistingFileQuestions::ExistingFileQuestions(engine::TLMUnZip& z, ZipJob& j, OverwritePrompt p)
    : zip(z), job(j), prompt(std::move(p)), savedStartUnZip(z.OnStartUnZip),
      savedPromptForOverwrite(z.OnPromptForOverwrite) {
  zip.OnStartUnZip = [this](int index, std::string& fname, bool& skip) {
    if (savedStartUnZip) savedStartUnZip(index, fname, skip);
    if (!skip) BeforeEntry(index, fname, skip);
  };
  zip.OnPromptForOverwrite = [this](bool& overwrite, int index, std::string& fname) {
    overwrite = MayReplace(index, fname);
  };
}

ExistingFileQuestions::~ExistingFileQuestions() {
  zip.OnStartUnZip = savedStartUnZip;
  zip.OnPromptForOverwrite = savedPromptForOverwrite;
}

void ExistingFileQuestions::BeforeEntry(int index, std::string& fname, bool& skip) {
  const QString path = QString::fromStdString(fname);
  // A folder in the way is the engine's to report; a missing file needs no question.
  if (!Exists(path) || QFileInfo(path).isDir()) return;
  zip.FinishEntriesBefore();  // asked after the entries before it are in place: Cancel keeps them
  const OverwriteAnswer answer = Ask(index, path, true);
  std::lock_guard guard(lock);
  decided.insert(index);
  switch (answer.kind) {
    case OverwriteAnswer::Replace:
      replace.insert(index);
      break;
    case OverwriteAnswer::Skip:
      break;  // the engine's own question then says No and reports the entry as kept
    case OverwriteAnswer::Rename: {
      const QFileInfo info(path);
      // An answer "for all" names each file anew.
      const QString name =
          answer.newName.isEmpty() ? FreeName(info.absolutePath(), info.fileName(), true) : answer.newName;
      fname = (info.absolutePath() + '/' + name).toStdString();
      decided.erase(index);  // a name typed that exists too is asked about again
      break;
    }
    case OverwriteAnswer::Cancel:
      job.Cancel();
      skip = true;
      break;
  }
}

bool ExistingFileQuestions::MayReplace(int index, const std::string& fname) {
  {
    std::lock_guard guard(lock);
    if (replace.count(index)) return true;
    if (decided.count(index)) return false;
  }
  // The file appeared since the entry started (or a rename chose a taken name): the place is fixed.
  const OverwriteAnswer answer = Ask(index, QString::fromStdString(fname), false);
  if (answer.kind == OverwriteAnswer::Cancel) job.Cancel();
  return answer.kind == OverwriteAnswer::Replace;
}

OverwriteAnswer ExistingFileQuestions::Ask(int index, const QString& path, bool canRename) {
  {
    std::lock_guard guard(lock);
    if (forAll && (canRename || forAll->kind != OverwriteAnswer::Rename)) return *forAll;
    if (forAll) return OverwriteAnswer{OverwriteAnswer::Skip, {}, true};
  }
  ExistingFile question;
  question.path = path;
  // The worker is the component's only user during the run.
  const engine::TZipHeaderInfo& e = zip.Entry(index);
  question.entryName = QString::fromStdString(e.FullName());
  question.entrySize = e.UncompressedSize;
  question.entryTime = QDateTime::fromSecsSinceEpoch(zip.DateTime(index));
  const QFileInfo info(path);
  question.suggestedName = FreeName(info.absolutePath(), info.fileName(), true);
  question.canRename = canRename;
  OverwriteAnswer answer;  // Skip when the run was cancelled meanwhile
  job.AskOnGuiThread([&] { answer = prompt(question); });
  if (answer.kind == OverwriteAnswer::Rename && answer.newName.isEmpty()) answer.newName = question.suggestedName;
  if (answer.forAll && answer.kind != OverwriteAnswer::Cancel) {
    std::lock_guard guard(lock);
    forAll = answer;
    forAll->newName.clear();  // each later file gets its own free name
  }
  return answer;
}

}  // namespace lmzip::app
