// The file manager's jobs (see file_manager_jobs.h).
#include "lmzip/app/file_manager_jobs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

#include "lmzip/app/app_messages.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/commands/free_name.h"
#include "lmzip/app/dialogs/form_overwrite.h"
#include "lmzip/app/dialogs/form_password.h"

namespace lmzip::app {

namespace {

const char* const kExtractHere = "--extract-here";
const char* const kExtractTo = "--extract-to";
const char* const kCompress = "--compress";

const char* const kZipFilter = "ZIP Files (*.zip *.ZIP);;Exe files (*.exe *.EXE)";

}  // namespace

bool FileManagerJobs::Wanted(const QStringList& args) {
  return !args.isEmpty() && (args.front() == kExtractHere || args.front() == kExtractTo || args.front() == kCompress);
}

FileManagerJobs::FileManagerJobs(TLMZSettings& s)
    : settings(s), commands(new ArchiveCommands(s)), progress(new QProgressDialog) {
  progress->setObjectName("FileManagerProgress");
  progress->setWindowTitle(QApplication::applicationDisplayName());
  progress->setMinimumWidth(420);
  progress->setRange(0, 100);
  progress->setAutoReset(false);
  progress->setAutoClose(false);
  progress->setMinimumDuration(0);
  // The run stops at its next check; the job then ends with the failures so far.
  QObject::connect(progress, &QProgressDialog::canceled, commands, [this] {
    if (commands->Busy()) commands->Cancel();
  });
  QObject::connect(commands, &ArchiveCommands::progress, progress, &QProgressDialog::setValue);
  QObject::connect(commands, &ArchiveCommands::warnings, [this](const QString& text) { failures << text; });
  QObject::connect(commands, &ArchiveCommands::errors, [this](const QString& text) { failures << text; });
  commands->SetPasswordPrompt([this](const QString& name, bool wrong) {
    TFormPassword prompt(progress);
    return prompt.Ask(QFileInfo(name).fileName(), wrong);
  });
  commands->SetOverwritePrompt([this](const ExistingFile& file) { return TFormOverwrite(file, progress).Ask(); });
}

FileManagerJobs::~FileManagerJobs() {
  delete progress;
  delete commands;
}

int FileManagerJobs::Run(const QStringList& args) {
  const QString job = args.value(0);
  QStringList rest = args.mid(1);
  if (job == kCompress) {
    if (rest.isEmpty()) rest = Choose(Choice::Files, QDir::currentPath());
    if (!rest.isEmpty()) Compress(rest);
  } else {
    // --extract-to names its folder first, unless the first argument is a file (an archive).
    QString folder;
    if (job == kExtractTo && !rest.isEmpty() && !QFileInfo(rest.front()).isFile()) folder = rest.takeFirst();
    if (rest.isEmpty()) rest = Choose(Choice::Archives, QDir::currentPath());
    if (job == kExtractTo && folder.isEmpty() && !rest.isEmpty())
      folder = Choose(Choice::Folder, QFileInfo(rest.front()).absolutePath()).value(0);
    if (rest.isEmpty() || (job == kExtractTo && folder.isEmpty()))
      failures << "Cancelled: nothing was chosen";
    else if (job == kExtractHere)
      ExtractHere(rest);
    else
      ExtractTo(folder, rest);
  }
  progress->hide();
  if (failures.isEmpty()) return 0;
  AppMessages::Error(nullptr, failures.join("\n\n"));
  return 1;
}

QStringList FileManagerJobs::Choose(Choice choice, const QString& start) {
  if (chooser) return chooser(choice, start);
  switch (choice) {
    case Choice::Archives:
      return QFileDialog::getOpenFileNames(progress, "Archives to extract", start, kZipFilter);
    case Choice::Folder: {
      const QString folder = QFileDialog::getExistingDirectory(progress, "Extract to", start);
      return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    case Choice::Files:
      return QFileDialog::getOpenFileNames(progress, "Files to compress", start);
    case Choice::NewArchive: {
      const QString name = QFileDialog::getSaveFileName(progress, "Compress to", start, "ZIP Files (*.zip *.ZIP)");
      return name.isEmpty() ? QStringList() : QStringList{name};
    }
  }
  return {};
}

void FileManagerJobs::Step(const QString& what, const std::function<void()>& job) {
  progress->setLabelText(what);
  progress->setValue(0);
  progress->show();
  try {
    job();
  } catch (const ArchiveCommands::RunCancelled&) {
    failures << what + ": cancelled";
  } catch (const std::exception& e) {
    failures << what + ": " + QString::fromUtf8(e.what());
  }
}

void FileManagerJobs::ExtractHere(const QStringList& archives) {
  for (const QString& archive : archives) {
    const QString name = QFileInfo(archive).fileName();
    Step("Extracting " + name, [&] {
      const ArchiveCommands::ExtractHereResult done = commands->ExtractHere(archive);
      if (!done.result.complete)
        failures << name + ": " + (done.result.error.isEmpty() ? done.result.report : done.result.error);
    });
  }
}

void FileManagerJobs::ExtractTo(const QString& folder, const QStringList& archives) {
  const QString target = QFileInfo(folder).absoluteFilePath();
  if (!QFileInfo(target).isDir() && !QDir().mkpath(target)) {
    failures << "Unable to create the folder " + target;
    return;
  }
  for (const QString& archive : archives) {
    const QString name = QFileInfo(archive).fileName();
    Step("Extracting " + name, [&] {
      commands->Open(QFileInfo(archive).absoluteFilePath());
      const ArchiveCommands::ExtractResult done = commands->ExtractAllTo(target + '/');
      if (!done.complete) failures << name + ": " + (done.error.isEmpty() ? done.report : done.error);
    });
  }
}

QString FileManagerJobs::SuggestedArchive(const QStringList& paths) const {
  // One item: its name; several: the name of the folder holding the first.
  const QFileInfo first(paths.front());
  const QString folder = first.absolutePath();
  QString base = paths.size() == 1 ? (first.isDir() ? first.fileName() : first.completeBaseName())
                                   : QFileInfo(folder).fileName();
  if (base.isEmpty()) base = "archive";
  return folder + '/' + FreeName(folder, base + ".zip");
}

void FileManagerJobs::Compress(QStringList paths) {
  QString archive;
  if (paths.size() >= 2 && paths.front().endsWith(".zip", Qt::CaseInsensitive)) {
    archive = QFileInfo(paths.takeFirst()).absoluteFilePath();
  } else {
    archive = Choose(Choice::NewArchive, SuggestedArchive(paths)).value(0);
    if (archive.isEmpty()) {
      failures << "Cancelled: no archive was named";
      return;
    }
    if (!archive.endsWith(".zip", Qt::CaseInsensitive)) archive += ".zip";
    // The save dialog asked before a file was chosen over: it is made anew.
    if (QFileInfo::exists(archive) && !QFile::remove(archive)) {
      failures << "Cannot replace " + archive;
      return;
    }
  }
  for (const QString& path : paths)
    if (!QFileInfo::exists(path)) failures << path + ": no such file or folder";
  if (!failures.isEmpty()) return;
  Step("Compressing into " + QFileInfo(archive).fileName(), [&] {
    if (QFileInfo::exists(archive))
      commands->Open(archive);
    else
      commands->Name(archive);
    commands->AddPaths(paths, true);
  });
}

}  // namespace lmzip::app
