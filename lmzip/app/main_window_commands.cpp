// TFormMainZip: the archive commands' dialogs and questions (new, open, close, add, extract,
// delete, view, select all, test); the work itself is ArchiveCommands'.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

#include "lmzip/app/app_messages.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/dialogs/form_add.h"
#include "lmzip/app/dialogs/form_dir_box.h"
#include "lmzip/app/dialogs/form_extract.h"
#include "lmzip/app/dialogs/form_status.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/main_window.h"
#include "lmzip/app/model/archive_model.h"
#include "lmzip/app/viewer.h"

namespace lmzip::app {

namespace {

const char* const kNoArchiveOpen =
    "No zip file is opened currently. \nFirst open a zip archive with menu/file/open\n"
    "or create a new zip archive with menu/file/new";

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
  const QStringList names =
      ChooseFiles({FileRequest::OpenArchive, "Open ZIP archive", "ZIP Files (*.zip *.ZIP);;Exe files (*.exe *.EXE)",
                   settings.LastArchiveFolder});
  if (!names.isEmpty()) OpenArchiveFile(names.front());
}

void TFormMainZip::OpenArchiveFile(const QString& fileName) {
  // An archive opened before the start-up question came up (dropped on the window, chosen from the
  // recent list) answers it: the question must not come up over the archive, or in the middle of
  // the loading, whose status window lets timers run.
  timerStartup->stop();
  StatusWindowScope status(this, windowTitle(), "Loading ZIP file");
  commands->Open(fileName);
}

void TFormMainZip::CloseArchive() { commands->Close(); }

void TFormMainZip::NewArchive() {
  const QStringList names = ChooseFiles(
      {FileRequest::SaveArchive, "Save new ZIP archive as...", "ZIP Files (*.zip *.ZIP)", settings.LastArchiveFolder});
  if (names.isEmpty()) return;
  QString name = QFileInfo(names.front()).absoluteFilePath();
  if (!name.toLower().contains(".zip")) name += ".zip";
  if (QFileInfo::exists(name) && !AppMessages::Question(this, "Overwrite Existing File: " + name + "?")) return;
  commands->Create(name);
  AddCommand();
}

void TFormMainZip::AddCommand() {
  switch (formAdd->Ask()) {
    case TFormAdd::AddFiles:
      AddFiles();
      break;
    case TFormAdd::AddFolder:
      AddFolder();
      break;
    case TFormAdd::Close:
      break;
  }
}

void TFormMainZip::AddFiles() {
  if (!commands->IsOpen()) {
    AppMessages::Information(this, kNoArchiveOpen);
    return;
  }
  const QStringList files =
      ChooseFiles({FileRequest::AddFiles, "Add file(s) to zip archive", "All files (*)", settings.LastAddFolder});
  if (!files.isEmpty()) commands->AddFiles(files);
}

void TFormMainZip::AddFolder() {
  if (!commands->IsOpen()) {
    AppMessages::Information(this, kNoArchiveOpen);
    return;
  }
  if (commands->ArchiveName().endsWith(".exe", Qt::CaseInsensitive)) {
    AppMessages::Information(this, "Can not add files directly to a self-extracting (.exe) archive");
    return;
  }
  const QString folder = formDirBox->Choose("Add directory to archive", settings.LastAddFolder);
  if (!folder.isEmpty()) commands->AddFolder(folder);
}

void TFormMainZip::Extract() {
  const QString target =
      formExtract->Ask(!SelectedEntries().isEmpty(), QFileInfo(commands->ArchiveName()).absolutePath());
  if (target.isEmpty()) return;
  const ArchiveCommands::ExtractResult result = commands->Extract(target, SelectedEntries());
  if (!result.error.isEmpty()) AppMessages::Error(this, result.error);
  AppMessages::Information(this, result.report);
}

void TFormMainZip::DeleteSelected() {
  const QList<int> entries = SelectedEntries();
  if (entries.isEmpty()) {
    QApplication::beep();
    AppMessages::Information(this, "no files selected to delete");
    return;
  }
  if (!AppMessages::Question(this, "Are you sure you want to delete the selected files?")) return;
  StatusWindowScope status(this, windowTitle(), "Removing files from current archive");
  commands->Delete(entries);
}

void TFormMainZip::ViewSelected() { OpenSelectedWith({}); }

void TFormMainZip::SelectAll() { list->selectAll(); }

void TFormMainZip::TestArchive() {
  const ArchiveCommands::TestResult result = commands->Test();
  if (result.problems.isEmpty())
    AppMessages::Information(this, QString("All %1 entries are intact").arg(result.count));
  else
    AppMessages::Error(this, QString("%1 of %2 entries failed:\n").arg(result.problems.size()).arg(result.count) +
                                 result.problems.join('\n'));
}

}  // namespace lmzip::app
