// The archive commands: the component's settings for each operation and its runs.
#include "lmzip/app/commands/archive_commands.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <algorithm>
#include <optional>

#include "lmzip/app/commands/extract_here.h"
#include "lmzip/app/jobs/extraction_report.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/engine/archive/format/entry_names.h"
#include "lmzip/engine/codec/methods.h"
#include "lmzip/engine/platform/codepage.h"

namespace lmzip::app {

namespace {

// The folder that relative paths count from when `paths` are added: the deepest folder holding
// every one of them (for a single file or folder, the folder it lies in), so that an added folder
// keeps its own name.
QString FolderHolding(const QStringList& paths) {
  QStringList common;
  for (int i = 0; i < paths.size(); ++i) {
    const QString path = QDir::cleanPath(QFileInfo(paths[i]).absoluteFilePath());
    const QStringList parts = QFileInfo(path).absolutePath().split('/', Qt::SkipEmptyParts);
    if (i == 0) {
      common = parts;
      continue;
    }
    qsizetype same = 0;
    while (same < common.size() && same < parts.size() && common[same] == parts[same]) ++same;
    common = common.mid(0, same);
  }
  return "/" + common.join('/');
}

}  // namespace

ArchiveCommands::ArchiveCommands(TLMZSettings& s, QObject* parent)
    : QObject(parent), settings(s), zip(std::make_unique<engine::TLMZip>()) {
  zip->RecreateDirs = true;
  zip->SetStorePaths(true);
  // A file without an end record is refused with the reason, as lmzip-cli does, not listed as an
  // empty archive.
  zip->OnInCompleteZip = [](engine::TIncompleteZipMode& mode) { mode = engine::TIncompleteZipMode::izAssumeNotAZip; };
  ApplyCodePage(settings.CodePage);
  job = std::make_unique<ZipJob>(*zip);
  connect(job.get(), &ZipJob::totalPercent, this, &ArchiveCommands::progress);
}

ArchiveCommands::~ArchiveCommands() = default;

int ArchiveCommands::Run(const QString& header, const std::function<int()>& work) {
  struct Frame {
    ArchiveCommands* commands;
    bool shown;
    ~Frame() {
      if (shown) emit commands->runEnded();
    }
  } frame{this, !header.isEmpty()};
  if (frame.shown) emit runStarted(header);
  int result = 0;
  try {
    result = job->Run(work);
  } catch (const engine::EUserCanceled&) {
    if (job->Cancelled()) throw RunCancelled();
    throw;
  }
  if (job->CancelCameTooLate())
    emit notice("The operation had already finished when it was cancelled: its changes were kept.");
  const QStringList warningList = job->TakeWarnings();
  if (!warningList.isEmpty()) emit warnings(warningList.join('\n'));
  const QStringList messages = job->TakeMessages();
  if (!messages.isEmpty()) emit errors(messages.join('\n'));
  return result;
}

void ArchiveCommands::List() {
  listedCount = EntryCount();
  emit listed();
}

void ArchiveCommands::ClearFileList() {
  zip->FilesList.clear();
  zip->ClearSelected();
}

void ArchiveCommands::ReadDirectory(const QString& fileName) {
  ClearFileList();
  zip->ClearZip();
  zip->SetZipName(QFileInfo(fileName).absoluteFilePath().toStdString());
  Run({}, [this] {
    zip->ReadZip();
    return 0;
  });
}

void ArchiveCommands::ForgetPasswords() {
  zip->Password.clear();
  settings.Password.clear();
}

void ArchiveCommands::Open(const QString& fileName) {
  // A password belongs to its archive: another archive starts without one.
  if (QFileInfo(fileName).absoluteFilePath().toStdString() != zip->ZipName()) ForgetPasswords();
  const QString previous = ArchiveName();
  try {
    ReadDirectory(fileName);
  } catch (const std::exception& e) {
    KeepArchive(previous);
    if (dynamic_cast<const engine::EUserCanceled*>(&e)) throw;
    throw engine::EZipError(QFileInfo(fileName).absoluteFilePath().toStdString() + ":\n" + e.what());
  }
  settings.LastArchiveFolder = QFileInfo(fileName).absolutePath();
  List();
}

void ArchiveCommands::KeepArchive(const QString& fileName) {
  if (!fileName.isEmpty()) {
    try {
      ReadDirectory(fileName);
      // The rows stay as they were (order, selection) unless the archive changed meanwhile.
      if (zip->Count() != listedCount) List();
      emit statusChanged();
      return;
    } catch (const std::exception&) {
      // It cannot be read any more: no archive is open.
    }
  }
  zip->SetZipName("");
  List();
}

void ArchiveCommands::Close() {
  ForgetPasswords();
  zip->SetZipName("");
  List();
}

void ArchiveCommands::Create(const QString& fileName) {
  if (QFileInfo::exists(fileName) && !QFile::remove(fileName))
    throw std::runtime_error(("Cannot delete " + fileName).toStdString());
  Close();
  zip->SetZipName(fileName.toStdString());
  settings.LastArchiveFolder = QFileInfo(fileName).absolutePath();
  emit statusChanged();
}

void ArchiveCommands::Name(const QString& fileName) {
  zip->SetZipName(QFileInfo(fileName).absoluteFilePath().toStdString());
  emit statusChanged();
}

void ArchiveCommands::ApplyAddOptions() {
  // In this order: later settings win over the component's own couplings.
  zip->SetStorePaths(settings.StoreRelativePath || settings.StoreFullPath);
  zip->SetRelativePaths(settings.StoreRelativePath);
  zip->RecreateDirs = false;
  zip->Recurse = settings.StoreSubfolders;
  zip->PackLevel = std::clamp(settings.CompressionLevel, 0, 9);
  zip->PackMethod = static_cast<uint16_t>(settings.CompressionMethod);
  zip->OverwriteMode = engine::TUZOverwriteMode::Always;
  zip->Password = settings.Password.toStdString();
  zip->EncryptionMethod = settings.UseAes ? engine::TEncryptionMethod::Aes256 : engine::TEncryptionMethod::Traditional;
  zip->RetainAttributes = true;
}

void ArchiveCommands::AddFiles(const QStringList& files) {
  ClearFileList();
  ApplyAddOptions();
  for (const QString& file : files) zip->FilesList.push_back(QFileInfo(file).absoluteFilePath().toStdString());
  zip->SetRootDir(FolderHolding(files).toStdString());
  settings.LastAddFolder = QFileInfo(files.front()).absolutePath();
  ListAgain listAgain{this};
  Run("Adding files", [this] { return zip->Zip(); });
}

void ArchiveCommands::AddFolder(const QString& folder) {
  ClearFileList();
  // The folder's files by a pattern below it; relative names count from its parent, so that they
  // begin with the folder's own name.
  zip->FilesList.push_back((QDir::cleanPath(folder) + "/*.*").toStdString());
  zip->SetRootDir(FolderHolding({folder}).toStdString());
  settings.LastAddFolder = folder;
  ApplyAddOptions();
  ListAgain listAgain{this};
  Run("Adding directory", [this] { return zip->Zip(); });
}

void ArchiveCommands::AddPaths(const QStringList& paths, bool recurse) {
  ClearFileList();
  ApplyAddOptions();
  zip->Recurse = recurse;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    // A dropped folder is added with its contents.
    zip->FilesList.push_back(info.isDir() ? (info.absoluteFilePath() + "/*.*").toStdString()
                                          : info.absoluteFilePath().toStdString());
  }
  zip->SetRootDir(FolderHolding(paths).toStdString());
  ListAgain listAgain{this};
  Run("Adding files", [this] { return zip->Zip(); });
}

ArchiveCommands::Existing ArchiveCommands::ExistingFromSettings() const {
  if (settings.OverwriteExistingFiles) return Existing::Replace;
  return settings.AskBeforeOverwrite ? Existing::Ask : Existing::Keep;
}

ArchiveCommands::ExtractResult ArchiveCommands::Extract(const QString& target, const QList<int>& selected) {
  return ExtractEntries(target, selected, settings.ExtractAllFiles, settings.UseFullPathOfFiles,
                        ExistingFromSettings());
}

ArchiveCommands::ExtractResult ArchiveCommands::ExtractAllTo(const QString& target) {
  return ExtractEntries(target, {}, true, true, ExistingFromSettings());
}

ArchiveCommands::ExtractResult ArchiveCommands::ExtractDropped(const QList<int>& entries, const QString& folder,
                                                               const QString& below) {
  return ExtractEntries(folder + '/', entries, false, true, ExistingFromSettings(), below);
}

ArchiveCommands::ExtractHereResult ArchiveCommands::ExtractHere(const QString& archive, const QList<int>& selected) {
  const QString path = QFileInfo(archive).absoluteFilePath();
  if (!IsOpen() || QFileInfo(ArchiveName()).absoluteFilePath() != path) Open(path);
  QStringList names;
  if (selected.isEmpty())
    for (int i = 0; i < zip->Count(); ++i) names << QString::fromStdString(zip->Entry(i).FullName());
  else
    for (int index : selected) names << QString::fromStdString(zip->Entry(index).FullName());
  const ExtractHerePlace place = ChooseExtractHerePlace(path, names);
  if (!place.newFolder.isEmpty() && !QDir().mkdir(place.newFolder))
    return {place.placed, {"Unable to create the folder " + place.newFolder, {}, false}};
  // Nothing written (a failure, a cancel): no empty folder is left behind.
  struct DropIfEmpty {
    QString folder;
    ~DropIfEmpty() {
      if (!folder.isEmpty()) QDir().rmdir(folder);
    }
  } dropIfEmpty{place.newFolder};
  return {place.placed, ExtractEntries(place.folder + '/', selected, selected.isEmpty(), true, Existing::Keep)};
}

ArchiveCommands::ExtractResult ArchiveCommands::ExtractEntries(const QString& target, const QList<int>& selected,
                                                               bool all, bool paths, Existing existing,
                                                               const QString& below) {
  QList<int> entries = selected;
  if (all) {
    entries.clear();
    for (int i = 0; i < zip->Count(); ++i) entries << i;
  }
  const int expectedFiles = SelectForExtraction(entries, target, below);
  zip->DoAll = all;
  zip->RetainAttributes = true;
  zip->RecreateDirs = paths;
  const bool ask = existing == Existing::Ask && overwritePrompt;
  zip->OverwriteMode = existing == Existing::Replace ? engine::TUZOverwriteMode::Always
                       : ask                         ? engine::TUZOverwriteMode::Prompt
                                                     : engine::TUZOverwriteMode::Never;
  ExtractionReport report(*zip, ask);
  std::optional<ExistingFileQuestions> questions;
  if (ask) questions.emplace(*zip, *job, overwritePrompt);
  ExtractResult result;
  try {
    Run("Extracting files", [this] { return zip->UnZipSelected(); });
  } catch (const std::exception& e) {
    // The files written before the failure are there: the report still counts them.
    result.error = QString("Error extracting: ") + e.what();
  }
  result.report = report.Text(expectedFiles);
  result.complete = result.error.isEmpty() && report.FilesWritten() == expectedFiles;
  return result;
}

int ArchiveCommands::SelectForExtraction(const QList<int>& entries, const QString& folder, const QString& below) {
  ClearFileList();
  // Folders are no files: the report counts the entries with a file name.
  int files = 0;
  for (int index : entries) {
    zip->SetSelected(index, true);
    files += zip->Entry(index).Filename().empty() ? 0 : 1;
  }
  zip->DoAll = false;
  zip->SetRootDir(below.toStdString());
  zip->SetDestDir(folder.toStdString());
  return files;
}

void ArchiveCommands::ExtractCopies(const QList<int>& entries, const QString& folder, const QString& header) {
  SelectForExtraction(entries, folder);
  zip->RecreateDirs = true;
  zip->RetainAttributes = false;
  zip->OverwriteMode = engine::TUZOverwriteMode::Always;
  Run(header, [this] { return zip->UnZipSelected(); });
}

void ArchiveCommands::PutBack(const QString& file, const QString& entryPath) {
  // The file lies at ROOT/entryPath: stored relative to ROOT it takes the entry's name.
  const QString path = QFileInfo(file).absoluteFilePath();
  if (!path.endsWith("/" + entryPath))
    throw std::runtime_error(("Cannot put " + path + " back as " + entryPath).toStdString());
  ClearFileList();
  ApplyAddOptions();
  // An encrypted entry must not come back in clear: without the password for new entries, refuse.
  for (int i = 0; i < zip->Count(); ++i) {
    if (zip->Entry(i).FullName() == entryPath.toStdString() && zip->Entry(i).Encrypted() && zip->Password.empty())
      throw std::runtime_error(("The entry " + entryPath +
                                " is encrypted: set a password for new entries (Add, Password) before putting it back, "
                                "so that it is not stored unencrypted.")
                                   .toStdString());
  }
  zip->SetStorePaths(true);
  zip->SetRelativePaths(true);
  zip->Recurse = false;
  zip->SetRootDir(path.chopped(entryPath.size()).toStdString());
  zip->FilesList.push_back(path.toStdString());
  // Replaced even when saved within the two seconds of the entry's time: the user asked for it.
  struct Restore {
    engine::TLMZip& zip;
    ~Restore() { zip.ZipAction = engine::TZipAction::zaUpdate; }
  } restore{*zip};
  zip->ZipAction = engine::TZipAction::zaReplace;
  ListAgain listAgain{this};
  Run("Updating the archive", [this] { return zip->Zip(); });
}

namespace {

// "name (count)" lines, the most frequent first.
QStringList Counted(const QMap<QString, int>& counts) {
  QList<QPair<int, QString>> byCount;
  for (auto it = counts.begin(); it != counts.end(); ++it) byCount.append({-it.value(), it.key()});
  std::sort(byCount.begin(), byCount.end());
  QStringList lines;
  for (const auto& [count, name] : byCount) lines << QString("%1 (%2)").arg(name).arg(-count);
  return lines;
}

}  // namespace

ArchiveCommands::Properties ArchiveCommands::ReadProperties() {
  Properties p;
  QMap<QString, int> methods, encryption, creators;
  p.entries = zip->Count();
  for (int i = 0; i < p.entries; ++i) {
    const engine::TZipHeaderInfo& e = zip->Entry(i);
    if (e.Filename().empty()) {
      ++p.folders;
      continue;
    }
    ++p.files;
    p.size += qint64(e.UncompressedSize);
    p.packed += qint64(e.CompressedSize);
    ++methods[engine::compressionMethodName(e.DataMethod())];
    ++encryption[QString::fromStdString(engine::encryptionName(e))];
    const int version = e.VersionMadeBy & 0xFF;
    ++creators[QString::fromStdString(engine::hostSystemName(e.Host())) +
               QString(" %1.%2").arg(version / 10).arg(version % 10)];
  }
  p.methods = Counted(methods);
  p.encryption = Counted(encryption);
  p.creators = Counted(creators);
  p.archiveSize = QFileInfo(ArchiveName()).size();
  p.comment = QString::fromStdString(zip->ZipComment());
  return p;
}

QString ArchiveCommands::ArchiveSha256() const {
  QFile file(ArchiveName());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return QString::fromLatin1(hash.result().toHex());
}

void ArchiveCommands::SetComment(const QString& comment) {
  const QString archive = ArchiveName();
  const QByteArray text = comment.toUtf8();
  auto fail = [&](const QString& why) {
    throw std::runtime_error(("Cannot change the comment of " + archive + ": " + why).toStdString());
  };
  if (text.size() > 65535) fail("a comment holds at most 65535 bytes");
  // A reader looks for the end record's signature from the end: a comment must not hold one.
  if (text.contains(QByteArray("PK\x05\x06", 4))) fail("the comment holds the bytes of an end record");
  const engine::TEndCentral& end = zip->EndCentral();
  if (end.ThisDisk != 0) fail("it is split into volumes");
  QFile in(archive);
  if (!in.open(QIODevice::ReadOnly)) fail(in.errorString());
  // The comment's length field lies right in front of it, and the comment ends the file.
  const qint64 lengthAt = qint64(end.ZipCommentOffset) - 2;
  if (lengthAt < 20 || qint64(end.ZipCommentOffset) + end.ZipCommentLength != in.size())
    fail("bytes follow its end record");
  QSaveFile out(archive);
  if (!out.open(QIODevice::WriteOnly)) fail(out.errorString());
  for (qint64 left = lengthAt; left > 0;) {
    const QByteArray block = in.read(std::min<qint64>(left, 1 << 20));
    if (block.isEmpty()) fail(in.errorString());
    out.write(block);
    left -= block.size();
  }
  const char length[2] = {char(text.size() & 0xFF), char(text.size() >> 8)};
  out.write(length, 2);
  out.write(text);
  in.close();
  if (!out.commit()) fail(out.errorString());
  ReadDirectory(archive);
  List();
}

void ArchiveCommands::Delete(const QList<int>& entries) {
  ClearFileList();
  for (int index : entries) zip->SetSelected(index, true);
  ListAgain listAgain{this};
  Run({}, [this] { return zip->DeleteEntries(); });
}

ArchiveCommands::TestResult ArchiveCommands::Test() {
  TestResult result;
  result.count = zip->Count();
  Run("Testing files", [&] {
    // The archive stays open across the entries; a cancel stops the entry being decoded.
    struct KeepOpen {
      engine::TLMZip& zip;
      ~KeepOpen() { zip.KeepZipOpen = false; }
    } keepOpen{*zip};
    zip->KeepZipOpen = true;
    for (int i = 0; i < result.count; ++i) {
      std::string problem;
      if (!zip->TestEntry(i, problem))
        result.problems << QString::fromStdString(zip->Entry(i).FullName() + ": " + problem);
      if (zip->OnTotalPercentDone) zip->OnTotalPercentDone((i + 1) * 100 / result.count);
    }
    return 0;
  });
  return result;
}

QString ArchiveCommands::MakeSelfExtracting(const QString& stub) {
  const QString archive = ArchiveName();
  if (!QFileInfo::exists(archive)) throw std::runtime_error("Specified file does not exist");
  if (archive.endsWith(".exe", Qt::CaseInsensitive)) throw std::runtime_error("File is already an executable");
  ClearFileList();
  if (!QFileInfo::exists(stub))
    throw std::runtime_error(("Lumora zip component: \n" + stub + " not found.").toStdString());
  Run({}, [this, &stub] { return zip->MakeSFX(stub.toStdString()); });
  // The name of the file that was written: on a case-sensitive file system the archive's name
  // with ".exe" would name a file that does not exist.
  return QString::fromStdString(engine::TLMZip::SFXTargetName(archive.toStdString(), false));
}

void ArchiveCommands::SetCodePage(int codePage) {
  settings.CodePage = codePage;
  ApplyCodePage(codePage);
}

void ArchiveCommands::ApplyCodePage(int codePage) {
  // 0: detected from all of an archive's names (the locale's OEM code page when the detector is
  // unsure); kCodePageFromLocale: the locale's; else the chosen one.
  zip->DetectCodePage = codePage == 0;
  zip->OemCodePage = codePage > 0 ? codePage : engine::platform::defaultOemCodePage();
}

void ArchiveCommands::ExtractAll(const QString& target, bool paths) {
  ClearFileList();
  zip->SetDestDir(QFileInfo(target).absoluteFilePath().toStdString());
  zip->DoAll = true;
  zip->SetStorePaths(paths);
  zip->RecreateDirs = paths;
  zip->OverwriteMode = engine::TUZOverwriteMode::Always;
  zip->PackLevel = 9;
  Run("Unpacking files", [this] { return zip->UnZip(); });
}

void ArchiveCommands::AddArguments(const QStringList& arguments, bool paths, bool recurse) {
  zip->SetStorePaths(paths);
  zip->RecreateDirs = paths;
  zip->OverwriteMode = engine::TUZOverwriteMode::Always;
  zip->PackLevel = 9;
  ClearFileList();
  zip->Recurse = false;
  std::vector<std::string> folders;
  for (const QString& argument : arguments) {
    QString path = argument.trimmed();
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    const QFileInfo info(path);
    if (info.isDir())
      folders.push_back((info.absoluteFilePath() + (path == "/" ? "" : "/") + "*.*").toStdString());
    else
      zip->FilesList.push_back(info.absoluteFilePath().toStdString());
  }
  ListAgain listAgain{this};
  Run("Adding files", [this, &folders, recurse] {
    int added = zip->Zip();
    if (!folders.empty()) {
      zip->Recurse = recurse;
      zip->FilesList = folders;
      added += zip->Zip();
    }
    return added;
  });
}

}  // namespace lmzip::app
