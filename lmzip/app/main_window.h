// TFormMainZip: the archiver's one window. Every archive operation runs through its
// ArchiveCommands, which own the zip component LMZip; the window wires its actions, menus and
// dialogs to them and shows what they report. It lists the open archive's entries (ArchiveModel,
// sorted through ListingProxy) in an eight-column view, and hosts the toolbar, the menus, the
// status bar and the in-window progress panel. The window's layout, listing, sorting and progress
// are in main_window.cpp; the archive commands' dialogs in main_window_commands.cpp; the
// command-line jobs, the start-up step and the options in main_window_jobs.cpp.
//
// Long work (reading a directory, adding, extracting, testing, deleting) runs on a worker thread:
// the window keeps painting and the progress panel's Cancel stops the engine at its next check.
// Commands are not started while a run is in progress. GUI thread only.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>

#include "lmzip/app/command_line.h"

class QAction;
class QFileSystemWatcher;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTimer;
class QTreeView;

namespace lmzip::engine {
class TLMZip;
}

namespace lmzip::app {

class ArchiveCommands;
class DesktopNotifier;
class ArchiveModel;
class ListingProxy;
class TLMZSettings;
class TFormAdd;
class TFormExtract;
class TFormDirBox;

class TFormMainZip : public QMainWindow {
  Q_OBJECT

 public:
  // The file dialogs the commands open; a test installs its own chooser.
  struct FileRequest {
    enum Kind { OpenArchive, SaveArchive, AddFiles } kind;
    QString title;
    QString filter;
    QString folder;
  };
  using FileChooser = std::function<QStringList(const FileRequest&)>;

  // `args`: the command line without the program name.
  TFormMainZip(TLMZSettings& settings, const QStringList& args, QWidget* parent = nullptr);
  ~TFormMainZip() override;

  void SetFileChooser(FileChooser chooser) { fileChooser = std::move(chooser); }
  // The self-extractor stub: lmzip.bin beside the program unless set (tests use their own).
  void SetStubPath(const QString& path) { stubPath = path; }
  ArchiveCommands& Commands() { return *commands; }
  engine::TLMZip& LMZip();
  // The listing: the view, the entries in the archive's order, and the rows as sorted.
  QTreeView* ListViewFiles() const { return list; }
  ArchiveModel* Listing() const { return listing; }
  ListingProxy* SortedListing() const { return sorted; }
  const TCommandLine& CommandLine() const { return commandLine; }
  QWidget* ProgressPanel() const;
  // The find bar's field and its count of the rows found.
  QLineEdit* FindEdit() const { return findEdit; }
  QLabel* FindCount() const { return findCount; }
  // The entries' context menu.
  QMenu* EntryMenu() const { return entryMenu; }
  // The folder view (main_window_folders.cpp): the folder tree beside the list, the path bar above
  // it, and the folder the list shows ("" the top, else a path ending in '/').
  QTreeView* FolderTree() const { return folderTree; }
  QWidget* PathBar() const { return pathBar; }
  QString CurrentFolder() const;
  bool FlatView() const;
  bool Busy() const;
  // True while a run waits at a check for a question about cancelling it (tests wait for it).
  bool RunWaiting() const;
  // Tells the desktop when a long run ends while the window is not active.
  DesktopNotifier* Notifier() const { return notifier; }
  // The dialogs created once and reused (tests drive them).
  TFormAdd* FormAdd() const { return formAdd; }
  TFormExtract* FormExtract() const { return formExtract; }
  TFormDirBox* FormDirBox() const { return formDirBox; }

  // ---- Commands -------------------------------------------------------------------------------
  void NewArchive();
  void OpenArchive();
  // Opens `fileName` as the open command does after its file dialog.
  void OpenArchiveFile(const QString& fileName);
  void CloseArchive();
  void MakeSelfExtracting();
  void AddCommand();
  void AddFiles();
  void AddFolder();
  void Extract();
  void DeleteSelected();
  void ViewSelected();
  // Opens the selected file entry with the desktop entry `desktopId`'s program ("": the program
  // associated with its type), extracted into a private folder that is watched: when the program
  // saves the file, the window offers to put it back into the archive (main_window_open.cpp).
  void OpenSelectedWith(const QString& desktopId);
  // What dragging the selected rows out carries (drag_out_data.h): as `text/uri-list`, the entries
  // extracted (with their paths) into a new private folder, the rows' files and folders there; on
  // X11, when the rows lie in one folder, also the direct save straight into the folder a file
  // manager names (commands/direct_save.h). On X11 nothing is extracted until the target asks;
  // elsewhere the files are made before the drag starts. A selection of more than a few megabytes
  // shows progress and can be cancelled. Null when nothing is selected or the files could not be
  // made (after saying why).
  QMimeData* DragData();
  // Extracts the selection (everything when nothing is selected) beside the archive.
  void ExtractHere();
  // The archive's properties and its comment, which may be edited there.
  void ShowProperties();
  void SelectAll();
  // The folder view: shows `folder`'s rows; goes up to the folder above; the flat list instead of
  // the folders (remembered).
  void EnterFolder(const QString& folder);
  void GoUp();
  void SetFlatView(bool flat);
  // Shows the find bar with the cursor in its field (Ctrl+F); EndFind clears and hides it.
  void Find();
  void EndFind();
  void TestArchive();
  void Associate();
  void ChooseCodePage();
  // Reads names of legacy archives in `codePage` (0: from the language setting) from now on.
  void SetCodePage(int codePage);
  void About();
  // Files dropped on the window: one archive alone is opened, anything else added.
  void DropPaths(const QStringList& paths);
  // The start-up step: a command-line job or the start-up dialog.
  void RunStartup();

 signals:
  // A command or job finished (tests wait for it).
  void commandFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateList();
  // The entries' context menu and double-click (main_window_entry_menu.cpp).
  void CreateEntryMenu();
  // The folder tree, the path bar and the View menu's choice (main_window_folders.cpp).
  QWidget* CreateFolderView(QWidget* listSide);
  void FillFolderTree();
  void UpdatePathBar();
  // What a double-click or Enter does to a row: enters a folder in the folder view, opens a file.
  void OpenRow(const QModelIndex& row);
  // Extracts the one selected file entry into a new private folder for opening: its path there,
  // or empty (after saying why). `entryPath` is set to the entry's stored path.
  QString ExtractSelectedToOpen(QString& entryPath);
  void WatchOpenedFile(const QString& file, const QString& entryPath);
  // Asks about the opened files that changed since the last question.
  void OfferPutBack();
  void FillOpenWithMenu();
  // Puts the full stored paths of the selected entries on the clipboard, one a line.
  void CopySelectedPaths();
  // The find bar (main_window_find.cpp): hidden until Find.
  QWidget* CreateFindBar();
  void ApplyFind(const QString& text);
  void UpdateFindCount();
  void CreateStatusBar();
  void CreateProgressPanel();
  // Shows what the commands report: their messages, the progress panel of a run, the listing.
  void WireCommands();
  // Runs a command: not while a run is in progress; errors reach the default handler, a run the
  // user cancelled ends it with a plain word.
  void Guarded(const std::function<void()>& command);
  // Asks `question` while the run waits at its next check: Yes cancels it there, No lets it go on.
  bool AskToCancel(const QString& question);
  void SetArchiveActions(bool enabled);
  // The window's remembered state (main_window_state.cpp): geometry, columns and sort restored
  // when the window is made and kept in the settings when it closes; the title naming the open
  // archive; the File menu's recent archives.
  void RestoreWindowState();
  void KeepWindowState();
  void UpdateTitle();
  void RememberArchive(const QString& fileName);
  void FillRecentMenu();
  // Lists the archive's entries again, in its own order.
  void FillList();
  void UpdateStatusBar();
  void SortByColumn(int column);
  void CentreProgressPanel();
  // The progress panel and the hourglass while a run with progress is in progress.
  void ShowProgress(const QString& header);
  void HideProgress();
  // The selected rows' entry indexes, ascending.
  QList<int> SelectedEntries() const;
  QStringList ChooseFiles(const FileRequest& request);
  QString StubPath() const;
  // Command-line jobs.
  void RunExtractJob();
  void RunAddJob();

  TLMZSettings& settings;
  TCommandLine commandLine;
  ArchiveCommands* commands;
  FileChooser fileChooser;
  QString stubPath;
  int sortColumn = -1;
  bool sortAscending = true;
  bool shownOnce = false;
  // The remembered sort is applied to the first archive the window lists.
  bool listedOnce = false;
  // The window was closed during a run and the user chose to cancel it: it closes after the run.
  bool closeAfterRun = false;

  DesktopNotifier* notifier;
  TFormAdd* formAdd;
  TFormExtract* formExtract;
  TFormDirBox* formDirBox;

  ArchiveModel* listing;
  ListingProxy* sorted;
  QTreeView* list;
  QTreeView* folderTree;
  QStandardItemModel* folderModel;
  QWidget* pathBar;
  QWidget* findBar;
  QLineEdit* findEdit;
  QLabel* findCount;
  QLabel* statusCount;
  QLabel* statusSize;
  QLabel* statusName;
  QFrame* panelStatus;
  QLabel* progressHeader;
  QProgressBar* progressBar;
  QPushButton* cancelButton;
  QTimer* timerStartup;
  QTimer* timerClose;

  QAction* actNew;
  QAction* actOpen;
  QAction* actClose;
  QAction* actSfx;
  QAction* actExit;
  QAction* actAdd;
  QAction* actDelete;
  QAction* actExtract;
  QAction* actView;
  QAction* actSelectAll;
  QAction* actFind;
  QAction* actFlatView;
  QAction* actUp;
  QAction* actTest;
  QAction* actAssociate;
  QAction* actCodePage;
  QAction* actAbout;
  QMenu* menuRecent;
  QMenu* entryMenu;
  QMenu* openWithMenu;
  QAction* actOpenEntry;
  QAction* actExtractHere;
  QAction* actProperties;
  // The files opened from the archive, watched for changes: file -> the entry's stored path.
  QFileSystemWatcher* openedWatcher = nullptr;
  QHash<QString, QString> openedEntries;
  QStringList changedFiles;
  QTimer* timerPutBack = nullptr;
};

// The window's caption with no archive open, and with `archive` open ("docs.zip — Lumora ZIP").
QString MainWindowCaption();
QString ArchiveWindowCaption(const QString& archive);

}  // namespace lmzip::app
