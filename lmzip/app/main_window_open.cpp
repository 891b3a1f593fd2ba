// TFormMainZip: opening entries with other programs and what follows. A file entry is extracted
// into a new private folder (below the program's 0700 view folder, with its stored path, so that
// entries of the same name in different folders never meet) and handed to the associated program
// or the one chosen under "Open with"; the file is watched, and when the program saves it the
// window asks whether to put it back into the archive, as Ark and File Roller do. Also "Extract
// here" and the properties.
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "lmzip/app/app_messages.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/commands/direct_save.h"
#include "lmzip/app/dialogs/form_properties.h"
#include "lmzip/app/drag_out_data.h"
#include "lmzip/app/main_window.h"
#include "lmzip/app/model/archive_model.h"
#include "lmzip/app/viewer.h"
#include "lmzip/app/x11_direct_save.h"

namespace lmzip::app {

QString TFormMainZip::ExtractSelectedToOpen(QString& entryPath) {
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  if (rows.isEmpty()) {
    AppMessages::Information(this, "Select an entry first");
    return {};
  }
  if (rows.size() > 1) {
    AppMessages::Information(this, "You can only view one entry at a time");
    return {};
  }
  if (rows.front().data(ArchiveModel::kFolderRole).toBool()) {
    if (FlatView())
      AppMessages::Information(this, "A folder can not be opened in the flat list: choose a file");
    else
      EnterFolder(rows.front().data(ArchiveModel::kFullPathRole).toString());
    return {};
  }
  const int entry = rows.front().data(ArchiveModel::kEntryRole).toInt();
  entryPath = listing->FullPath(entry);
  const QString displayPath = listing->Texts(entry)[ColPath].trimmed() + listing->Texts(entry)[ColFilename];
  if (IsExecutableName(displayPath) &&
      !AppMessages::Question(this, "Are you sure you want to execute \n" + displayPath + " ?"))
    return {};
  static int opened = 0;
  const QString folder = ViewFolder() + QString("/%1").arg(++opened);
  if (!QDir().mkpath(folder)) {
    AppMessages::Error(this, "Can not make the folder " + folder);
    return {};
  }
  try {
    commands->ExtractCopies({entry}, folder, "Extracting file");
  } catch (const ArchiveCommands::RunCancelled&) {
    throw;
  } catch (const std::exception& e) {
    AppMessages::Error(this, QString("Error extracting: ") + e.what());
    return {};
  }
  const QString file = folder + "/" + entryPath;
  return QFileInfo::exists(file) ? file : QString();
}

void TFormMainZip::OpenSelectedWith(const QString& desktopId) {
  QString entryPath;
  const QString file = ExtractSelectedToOpen(entryPath);
  if (file.isEmpty()) return;
  WatchOpenedFile(file, entryPath);
  if (desktopId.isEmpty())
    OpenWithViewer(this, file, entryPath);
  else
    OpenWithApplication(this, desktopId, file, entryPath);
}

void TFormMainZip::FillOpenWithMenu() {
  openWithMenu->clear();
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  if (rows.size() != 1 || rows.front().data(ArchiveModel::kFolderRole).toBool()) return;
  const QString name = rows.front().data(ArchiveModel::kFullPathRole).toString();
  const QString type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
  for (const DesktopApplication& program : ApplicationsFor(type)) {
    QAction* open = openWithMenu->addAction(QString(program.name).replace('&', "&&"));
    open->setData(program.id);
    connect(open, &QAction::triggered, this,
            [this, id = program.id] { Guarded([this, id] { OpenSelectedWith(id); }); });
  }
  if (openWithMenu->isEmpty()) openWithMenu->addAction("(no program for " + type + ")")->setEnabled(false);
}

void TFormMainZip::WatchOpenedFile(const QString& file, const QString& entryPath) {
  if (!openedWatcher) {
    openedWatcher = new QFileSystemWatcher(this);
    timerPutBack = new QTimer(this);
    timerPutBack->setSingleShot(true);
    // Programs save in several writes (or write a new file and rename it): one question after.
    timerPutBack->setInterval(300);
    connect(timerPutBack, &QTimer::timeout, this, &TFormMainZip::OfferPutBack);
    connect(openedWatcher, &QFileSystemWatcher::fileChanged, this, [this](const QString& changed) {
      // A file replaced by a rename is no longer watched: watch the new one.
      if (QFileInfo::exists(changed) && !openedWatcher->files().contains(changed)) openedWatcher->addPath(changed);
      if (!changedFiles.contains(changed)) changedFiles << changed;
      timerPutBack->start();
    });
  }
  openedEntries.insert(file, entryPath);
  openedWatcher->addPath(file);
}

void TFormMainZip::OfferPutBack() {
  // Not while a run is in progress or a question is open: later.
  if (commands->Busy()) {
    timerPutBack->start();
    return;
  }
  const QStringList files = changedFiles;
  changedFiles.clear();
  for (const QString& file : files) {
    const QString entryPath = openedEntries.value(file);
    if (entryPath.isEmpty() || !QFileInfo::exists(file) || !commands->IsOpen()) continue;
    if (!AppMessages::Question(this, "The file " + entryPath +
                                         " opened from the archive was changed.\nPut the changed file back into " +
                                         QFileInfo(commands->ArchiveName()).fileName() + "?"))
      continue;
    Guarded([&] { commands->PutBack(file, entryPath); });
  }
}

QMimeData* TFormMainZip::DragData() {
  const QList<int> entries = SelectedEntries();
  if (entries.isEmpty() || commands->Busy()) return nullptr;
  // The rows themselves (a folder of the folder view, not each entry in it) are what is dropped.
  QStringList paths;
  for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
    QString path = row.data(ArchiveModel::kFullPathRole).toString();
    if (path.endsWith('/')) path.chop(1);
    if (!path.isEmpty() && !paths.contains(path)) paths << path;
  }
  if (paths.isEmpty()) return nullptr;
  qint64 bytes = 0;
  for (int entry : entries) bytes += listing->Texts(entry)[ColSize].toLongLong();
  auto prepareFiles = [this, entries, paths, bytes]() -> QList<QUrl> {
    static int dragged = 0;
    const QString folder = ViewFolder() + QString("/drag-%1").arg(++dragged);
    if (!QDir().mkpath(folder)) {
      AppMessages::Error(this, "Can not make the folder " + folder);
      return {};
    }
    bool done = false;
    Guarded([&] {
      // Small selections are ready at once; larger ones show progress and a Cancel.
      constexpr qint64 kQuietBytes = 8 << 20;
      commands->ExtractCopies(entries, folder, bytes > kQuietBytes ? "Preparing files to drag" : QString());
      done = true;
    });
    if (!done) {
      QDir(folder).removeRecursively();
      return {};
    }
    QList<QUrl> urls;
    for (const QString& path : paths)
      if (QFileInfo::exists(folder + "/" + path)) urls << QUrl::fromLocalFile(folder + "/" + path);
    return urls;
  };
  // The direct save, where the platform carries it and the rows lie in one folder (the folder view's
  // rows always do): the target names a folder and the rows go into it as they are shown.
  const QString below = paths.front().left(paths.front().lastIndexOf('/') + 1);
  const bool oneFolder = std::all_of(paths.begin(), paths.end(), [&](const QString& path) {
    return path.left(path.lastIndexOf('/') + 1) == below;
  });
  DragOutData::SaveDirectly saveDirectly;
  if (oneFolder && x11_direct_save::Available()) {
    saveDirectly = [this, entries, below]() -> QByteArray {
      const DirectSaveResult saved =
          commands->Busy() ? DirectSaveResult{DirectSaveAnswer::Failed, "The archive is busy with another task."}
                           : SaveDirectly(*commands, x11_direct_save::TargetUrl(), entries, below);
      // Told once the target has its answer (it waits for it).
      if (!saved.message.isEmpty()) {
        const bool failed = saved.answer == DirectSaveAnswer::Failed;
        QTimer::singleShot(0, this, [this, failed, message = saved.message] {
          failed ? AppMessages::Error(this, message) : AppMessages::Information(this, message);
        });
      }
      return QByteArray(1, static_cast<char>(saved.answer));
    };
  }
  auto* data = new DragOutData(prepareFiles, saveDirectly);
  if (saveDirectly) {
    // Nothing is extracted before the drop: the target asks for the direct save or for the files.
    x11_direct_save::Offer(QFileInfo(paths.front()).fileName());
    return data;
  }
  // Elsewhere the files are made before the drag starts, so that no drop waits for them.
  if (data->urls().isEmpty()) {
    delete data;
    return nullptr;
  }
  return data;
}

void TFormMainZip::ExtractHere() {
  const ArchiveCommands::ExtractHereResult done = commands->ExtractHere(commands->ArchiveName(), SelectedEntries());
  if (!done.result.error.isEmpty()) AppMessages::Error(this, done.result.error);
  AppMessages::Information(this, "Extracted into " + done.placed + "\n" + done.result.report);
}

void TFormMainZip::ShowProperties() {
  TFormProperties dialog(this);
  dialog.Show(commands->ArchiveName(), commands->ReadProperties(), commands->ArchiveSha256());
  if (dialog.exec() != QDialog::Accepted || !dialog.CommentChanged()) return;
  commands->SetComment(dialog.Comment());
}

}  // namespace lmzip::app
