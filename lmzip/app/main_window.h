// TFormMainZip: the archiver's one window. It owns the zip component LMZip through which every
// archive operation runs, shows the open archive's entries in an eight-column list, and hosts the
// toolbar, the menus, the status bar and the in-window progress panel. The window's layout, list,
// sorting and progress are in main_window.cpp; the archive commands in main_window_commands.cpp;
// the command-line jobs, the start-up step and the options in main_window_jobs.cpp.
//
// Long work (reading a directory, adding, extracting, testing, deleting) runs on a worker thread
// through ZipJob: the window keeps painting and the progress panel's Cancel stops the engine at its
// next check. Commands are not started while a run is in progress. GUI thread only.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "lmzip/app/command_line.h"
#include "lmzip/engine/archive/lmzip.h"

class QAction;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace lmzip::app {

class TLMZSettings;
class TFormAdd;
class TFormLMZipDirBox;
class TFormDirBox;
class ZipJob;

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
  engine::TLMZip& LMZip() { return *zip; }
  QTreeWidget* ListViewFiles() const { return list; }
  const TCommandLine& CommandLine() const { return commandLine; }
  QWidget* ProgressPanel() const;
  bool Busy() const;
  // True while a run waits at a check for a question about cancelling it (tests wait for it).
  bool RunWaiting() const;
  // The dialogs created once and reused (tests drive them).
  TFormAdd* FormAdd() const { return formAdd; }
  TFormLMZipDirBox* FormExtract() const { return formExtract; }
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
  void SelectAll();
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

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateList();
  void CreateStatusBar();
  void CreateProgressPanel();
  // Runs a command: not while a run is in progress; errors reach the default handler, a run the
  // user cancelled ends it with a plain word.
  void Guarded(const std::function<void()>& command);
  // Thrown (no std::exception, so that no command's own handler takes it for a failure) when the
  // user cancelled a run; caught by Guarded.
  struct RunCancelled {};
  // Asks `question` while the run waits at its next check: Yes cancels it there, No lets it go on.
  bool AskToCancel(const QString& question);
  void SetArchiveActions(bool enabled);
  void FillList();
  void UpdateStatusBar();
  void SortByColumn(int column);
  // Puts the rows in the order of `column`'s key (sortAscending), keeping the selection.
  void SortRows(int column);
  void CentreProgressPanel();
  // Shows the progress panel with `header` and the hourglass, runs `work` on the worker thread,
  // and restores both (also on failure).
  int RunWithProgress(const QString& header, const std::function<int()>& work);
  // Runs `work` on the worker thread without the panel (the caller shows a status window).
  int RunQuietly(const std::function<int()>& work);
  // Both: the run, then what the user must know (a cancel that came too late, the engine's
  // messages). A cancelled run throws RunCancelled.
  int RunJob(const std::function<int()>& work);
  void ShowEngineMessages();
  void ApplyAddOptions();
  // Clears the password of extraction and of new entries (another archive starts without one).
  void ForgetPasswords();
  void ReadDirectory(const QString& fileName);
  // After a failed open: `fileName`, the archive open before (empty: none), stays open, listed as
  // it was; when it cannot be read any more, no archive is open.
  void KeepArchive(const QString& fileName);
  QStringList ChooseFiles(const FileRequest& request);
  QString StubPath() const;
  void AddPaths(const QStringList& paths, bool recurse);
  // Refills the list when the scope ends, also after a failure.
  struct ListRefill {
    TFormMainZip* window;
    ~ListRefill() { window->FillList(); }
  };
  // Command-line jobs.
  void RunExtractJob();
  void RunAddJob();

  TLMZSettings& settings;
  TCommandLine commandLine;
  std::unique_ptr<engine::TLMZip> zip;
  ZipJob* job;
  FileChooser fileChooser;
  QString stubPath;
  int sortColumn = -1;
  bool sortAscending = true;
  bool shownOnce = false;
  // The window was closed during a run and the user chose to cancel it: it closes after the run.
  bool closeAfterRun = false;

  TFormAdd* formAdd;
  TFormLMZipDirBox* formExtract;
  TFormDirBox* formDirBox;

  QTreeWidget* list;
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
  QAction* actTest;
  QAction* actAssociate;
  QAction* actCodePage;
  QAction* actAbout;
};

// The window's caption.
QString MainWindowCaption();

}  // namespace lmzip::app
