// TFormMainZip: the archive commands (new, open, close, add, extract, delete, view, select all,
// test).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>

#include "lmzip/app/app_messages.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/dialogs/form_add.h"
#include "lmzip/app/dialogs/form_dir_box.h"
#include "lmzip/app/dialogs/form_lmzip_dir_box.h"
#include "lmzip/app/dialogs/form_status.h"
#include "lmzip/app/jobs/extraction_report.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/main_window.h"
#include "lmzip/app/viewer.h"

namespace lmzip::app {

namespace {

const char* const kNoArchiveOpen =
    "No zip file is opened currently. \nFirst open a zip archive with menu/file/open\n"
    "or create a new zip archive with menu/file/new";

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

QList<int> SelectedEntries(const QTreeWidget* list) {
  QList<int> entries;
  for (const QTreeWidgetItem* item : list->selectedItems()) entries << item->data(0, Qt::UserRole).toInt();
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace

QStringList TFormMainZip::ChooseFiles(const FileRequest& request) {
  if (fileChooser) return fileChooser(request);
  switch (request.kind) {
    case FileRequest::OpenArchive: {
      const QString name = QFileDialog::getOpenFileName(this, request.title, request.folder, request.filter);
      return name.isEmpty() ? QStringList() : QStringList{name};
    }
    case FileRequest::SaveArchive: {
      const QString name = QFileDialog::getSaveFileName(this, request.title, request.folder, request.filter, nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
      return name.isEmpty() ? QStringList() : QStringList{name};
    }
    case FileRequest::AddFiles:
      return QFileDialog::getOpenFileNames(this, request.title, request.folder, request.filter);
  }
  return {};
}

void TFormMainZip::OpenArchive() {
  const QStringList names = ChooseFiles({FileRequest::OpenArchive, "Open ZIP archive",
                                         "ZIP Files (*.zip *.ZIP);;Exe files (*.exe *.EXE)", settings.LastArchiveFolder});
  if (!names.isEmpty()) OpenArchiveFile(names.front());
}

void TFormMainZip::ReadDirectory(const QString& fileName) {
  zip->FilesList.clear();
  zip->ClearSelected();
  zip->ClearZip();
  zip->SetZipName(QFileInfo(fileName).absoluteFilePath().toStdString());
  RunQuietly([this] {
    zip->ReadZip();
    return 0;
  });
}

void TFormMainZip::ForgetPasswords() {
  zip->Password.clear();
  settings.Password.clear();
}

void TFormMainZip::OpenArchiveFile(const QString& fileName) {
  // A password belongs to its archive: another archive starts without one.
  if (QFileInfo(fileName).absoluteFilePath().toStdString() != zip->ZipName()) ForgetPasswords();
  StatusWindowScope status(this, windowTitle(), "Loading ZIP file");
  const QString previous = QString::fromStdString(zip->ZipName());
  try {
    ReadDirectory(fileName);
  } catch (const std::exception& e) {
    KeepArchive(previous);
    if (dynamic_cast<const engine::EUserCanceled*>(&e)) throw;
    throw engine::EZipError(QFileInfo(fileName).absoluteFilePath().toStdString() + ":\n" + e.what());
  }
  settings.LastArchiveFolder = QFileInfo(fileName).absolutePath();
  FillList();
  SetArchiveActions(true);
}

void TFormMainZip::KeepArchive(const QString& fileName) {
  if (!fileName.isEmpty()) {
    try {
      ReadDirectory(fileName);
      // The rows stay as they were (order, selection) unless the archive changed meanwhile.
      if (zip->Count() != list->topLevelItemCount()) FillList();
      UpdateStatusBar();
      return;
    } catch (const std::exception&) {
      // It cannot be read any more: no archive is open.
    }
  }
  zip->SetZipName("");
  SetArchiveActions(false);
  FillList();
}

void TFormMainZip::CloseArchive() {
  ForgetPasswords();
  SetArchiveActions(false);
  zip->SetZipName("");
  list->clear();
  UpdateStatusBar();
}

void TFormMainZip::NewArchive() {
  const QStringList names =
      ChooseFiles({FileRequest::SaveArchive, "Save new ZIP archive as...", "ZIP Files (*.zip *.ZIP)", settings.LastArchiveFolder});
  if (names.isEmpty()) return;
  QString name = QFileInfo(names.front()).absoluteFilePath();
  if (!name.toLower().contains(".zip")) name += ".zip";
  if (QFileInfo::exists(name)) {
    if (!AppMessages::Question(this, "Overwrite Existing File: " + name + "?")) return;
    if (!QFile::remove(name)) throw std::runtime_error(("Cannot delete " + name).toStdString());
  }
  CloseArchive();
  zip->SetZipName(name.toStdString());
  settings.LastArchiveFolder = QFileInfo(name).absolutePath();
  SetArchiveActions(true);
  UpdateStatusBar();
  AddCommand();
}

void TFormMainZip::AddCommand() {
  switch (formAdd->Ask()) {
    case TFormAdd::AddFiles: AddFiles(); break;
    case TFormAdd::AddFolder: AddFolder(); break;
    case TFormAdd::Close: break;
  }
}

void TFormMainZip::ApplyAddOptions() {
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

void TFormMainZip::AddFiles() {
  if (zip->ZipName().empty()) {
    AppMessages::Information(this, kNoArchiveOpen);
    return;
  }
  const QStringList files =
      ChooseFiles({FileRequest::AddFiles, "Add file(s) to zip archive", "All files (*)", settings.LastAddFolder});
  if (files.isEmpty()) return;
  zip->FilesList.clear();
  zip->ClearSelected();
  ApplyAddOptions();
  for (const QString& file : files) zip->FilesList.push_back(QFileInfo(file).absoluteFilePath().toStdString());
  zip->SetRootDir(FolderHolding(files).toStdString());
  settings.LastAddFolder = QFileInfo(files.front()).absolutePath();
  ListRefill refill{this};
  RunWithProgress("Adding files", [this] { return zip->Zip(); });
}

void TFormMainZip::AddFolder() {
  if (zip->ZipName().empty()) {
    AppMessages::Information(this, kNoArchiveOpen);
    return;
  }
  if (QString::fromStdString(zip->ZipName()).endsWith(".exe", Qt::CaseInsensitive)) {
    AppMessages::Information(this, "Can not add files directly to a self-extracting (.exe) archive");
    return;
  }
  const QString folder = formDirBox->Choose("Add directory to archive", settings.LastAddFolder);
  if (folder.isEmpty()) return;
  zip->FilesList.clear();
  zip->ClearSelected();
  // The folder's files by a pattern below it; relative names count from its parent, so that they
  // begin with the folder's own name.
  zip->FilesList.push_back((QDir::cleanPath(folder) + "/*.*").toStdString());
  zip->SetRootDir(FolderHolding({folder}).toStdString());
  settings.LastAddFolder = folder;
  ApplyAddOptions();
  ListRefill refill{this};
  RunWithProgress("Adding directory", [this] { return zip->Zip(); });
}

void TFormMainZip::AddPaths(const QStringList& paths, bool recurse) {
  zip->FilesList.clear();
  zip->ClearSelected();
  ApplyAddOptions();
  zip->Recurse = recurse;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    // A dropped folder is added with its contents.
    zip->FilesList.push_back(info.isDir() ? (info.absoluteFilePath() + "/*.*").toStdString()
                                          : info.absoluteFilePath().toStdString());
  }
  zip->SetRootDir(FolderHolding(paths).toStdString());
  ListRefill refill{this};
  RunWithProgress("Adding files", [this] { return zip->Zip(); });
}

void TFormMainZip::Extract() {
  const QString target = formExtract->Ask();
  if (target.isEmpty()) return;
  zip->FilesList.clear();
  zip->ClearSelected();
  zip->SetRootDir("");
  zip->SetDestDir(target.toStdString());
  zip->RetainAttributes = true;
  // Folders are no files: the report counts the entries with a file name.
  int expectedFiles = 0;
  auto expect = [&](int index) { expectedFiles += zip->Entry(index).Filename().empty() ? 0 : 1; };
  if (settings.ExtractAllFiles) {
    zip->DoAll = true;
    for (int i = 0; i < zip->Count(); ++i) expect(i);
  } else {
    zip->DoAll = false;
    for (int index : SelectedEntries(list)) {
      zip->SetSelected(index, true);
      expect(index);
    }
  }
  zip->RecreateDirs = settings.UseFullPathOfFiles;
  zip->OverwriteMode = settings.OverwriteExistingFiles ? engine::TUZOverwriteMode::Always : engine::TUZOverwriteMode::Never;
  ExtractionReport report(*zip);
  try {
    RunWithProgress("Extracting files", [this] { return zip->UnZipSelected(); });
  } catch (const std::exception& e) {
    // The files written before the failure are there: the report still counts them.
    AppMessages::Error(this, QString("Error extracting: ") + e.what());
  }
  AppMessages::Information(this, report.Text(expectedFiles));
}

void TFormMainZip::DeleteSelected() {
  const QList<int> entries = SelectedEntries(list);
  if (entries.isEmpty()) {
    QApplication::beep();
    AppMessages::Information(this, "no files selected to delete");
    return;
  }
  if (!AppMessages::Question(this, "Are you sure you want to delete the selected files?")) return;
  StatusWindowScope status(this, windowTitle(), "Removing files from current archive");
  zip->FilesList.clear();
  zip->ClearSelected();
  for (int index : entries) zip->SetSelected(index, true);
  ListRefill refill{this};
  RunQuietly([this] { return zip->DeleteEntries(); });
}

void TFormMainZip::ViewSelected() {
  const QList<QTreeWidgetItem*> rows = list->selectedItems();
  if (rows.isEmpty()) {
    AppMessages::Information(this, "Select an entry first");
    return;
  }
  if (rows.size() > 1) {
    AppMessages::Information(this, "You can only view one entry at a time");
    return;
  }
  zip->FilesList.clear();
  zip->ClearSelected();
  const QTreeWidgetItem* row = rows.front();
  const QString name = row->text(ColFilename);
  const QString displayPath = row->text(ColPath).trimmed() + name;
  if (IsExecutableName(displayPath) &&
      !AppMessages::Question(this, "Are you sure you want to execute \n" + displayPath + " ?"))
    return;
  const QString folder = ViewFolder();
  zip->SetSelected(row->data(0, Qt::UserRole).toInt(), true);
  zip->DoAll = false;
  zip->SetRootDir("");
  zip->SetDestDir(folder.toStdString());
  zip->RecreateDirs = false;
  zip->OverwriteMode = engine::TUZOverwriteMode::Always;
  zip->RetainAttributes = false;
  int count = 0;
  try {
    count = RunWithProgress("Extracting file", [this] { return zip->UnZipSelected(); });
  } catch (const std::exception& e) {
    AppMessages::Error(this, QString("Error extracting: ") + e.what());
    return;
  }
  if (count == 0) return;
  OpenWithViewer(this, folder + "/" + name, displayPath);
}

void TFormMainZip::SelectAll() { list->selectAll(); }

void TFormMainZip::TestArchive() {
  QStringList problems;
  const int count = zip->Count();
  RunWithProgress("Testing files", [&] {
    // The archive stays open across the entries; a cancel stops the entry being decoded.
    struct KeepOpen {
      engine::TLMZip& zip;
      ~KeepOpen() { zip.KeepZipOpen = false; }
    } keepOpen{*zip};
    zip->KeepZipOpen = true;
    for (int i = 0; i < count; ++i) {
      std::string problem;
      if (!zip->TestEntry(i, problem))
        problems << QString::fromStdString(zip->Entry(i).FullName() + ": " + problem);
      if (zip->OnTotalPercentDone) zip->OnTotalPercentDone((i + 1) * 100 / count);
    }
    return 0;
  });
  if (problems.isEmpty()) AppMessages::Information(this, QString("All %1 entries are intact").arg(count));
  else AppMessages::Error(this, QString("%1 of %2 entries failed:\n").arg(problems.size()).arg(count) + problems.join('\n'));
}

}  // namespace lmzip::app
