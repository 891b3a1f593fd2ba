// TFormMainZip: layout, actions, the archive listing with its sorting, the status bar, the
// progress panel, and what the archive commands report.
#include "lmzip/app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "lmzip/app/app_icons.h"
#include "lmzip/app/app_messages.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/desktop_notifier.h"
#include "lmzip/app/dialogs/form_about.h"
#include "lmzip/app/dialogs/form_add.h"
#include "lmzip/app/dialogs/form_dir_box.h"
#include "lmzip/app/dialogs/form_extract.h"
#include "lmzip/app/dialogs/form_overwrite.h"
#include "lmzip/app/dialogs/form_password.h"
#include "lmzip/app/entry_list_view.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/model/archive_model.h"
#include "lmzip/app/model/listing_proxy.h"

namespace lmzip::app {

QString MainWindowCaption() { return QString("Lumora ZIP   -   ") + kMakerWebAddress; }

TFormMainZip::TFormMainZip(TLMZSettings& s, const QStringList& args, QWidget* parent)
    : QMainWindow(parent), settings(s), commands(new ArchiveCommands(s, this)), notifier(new DesktopNotifier(this)) {
  setObjectName("FormMainZip");
  setWindowTitle(MainWindowCaption());
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  // The first time: 70% of the screen, at least 960x600 where the screen has the room.
  resize(960, 600);
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QSize room = screen->availableGeometry().size();
    resize(QSize(std::max(960, room.width() * 7 / 10), std::max(600, room.height() * 7 / 10)).boundedTo(room));
    move(screen->availableGeometry().center() - rect().center());
  }

  commands->SetPasswordPrompt([this](const QString& name, bool wrong) {
    TFormPassword prompt(this);
    return prompt.Ask(QFileInfo(name).fileName(), wrong);
  });
  commands->SetOverwritePrompt([this](const ExistingFile& file) { return TFormOverwrite(file, this).Ask(); });

  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateList();
  CreateEntryMenu();
  CreateStatusBar();
  CreateProgressPanel();
  WireCommands();
  RestoreWindowState();
  SetFlatView(settings.FlatView);

  formAdd = new TFormAdd(settings, this);
  formExtract = new TFormExtract(settings, this);
  formDirBox = new TFormDirBox(this);

  timerStartup = new QTimer(this);
  timerStartup->setInterval(100);
  timerStartup->setSingleShot(true);
  connect(timerStartup, &QTimer::timeout, this, [this] { Guarded([this] { RunStartup(); }); });
  timerClose = new QTimer(this);
  timerClose->setInterval(200);
  timerClose->setSingleShot(true);
  connect(timerClose, &QTimer::timeout, this, &QWidget::close);

  commandLine = TCommandLine::Parse(args);
  if (commandLine.ShowUsage) AppMessages::Information(this, kUsageText);
}

TFormMainZip::~TFormMainZip() = default;

engine::TLMZip& TFormMainZip::LMZip() { return commands->Zip(); }
QWidget* TFormMainZip::ProgressPanel() const { return panelStatus; }
bool TFormMainZip::Busy() const { return commands->Busy(); }
bool TFormMainZip::RunWaiting() const { return commands->RunWaiting(); }

void TFormMainZip::WireCommands() {
  connect(commands, &ArchiveCommands::progress, progressBar, &QProgressBar::setValue);
  connect(commands, &ArchiveCommands::runStarted, this, &TFormMainZip::ShowProgress);
  connect(commands, &ArchiveCommands::runEnded, this, &TFormMainZip::HideProgress);
  connect(commands, &ArchiveCommands::runStarted, notifier, &DesktopNotifier::RunStarted);
  connect(commands, &ArchiveCommands::runEnded, this,
          [this] { notifier->RunEnded(commands->ArchiveName(), isActiveWindow()); });
  connect(commands, &ArchiveCommands::notice, this,
          [this](const QString& text) { AppMessages::Information(this, text); });
  connect(commands, &ArchiveCommands::warnings, this,
          [this](const QString& text) { AppMessages::Information(this, text); });
  connect(commands, &ArchiveCommands::errors, this, [this](const QString& text) { AppMessages::Error(this, text); });
  connect(commands, &ArchiveCommands::listed, this, [this] {
    FillList();
    SetArchiveActions(commands->IsOpen());
    if (commands->IsOpen()) RememberArchive(commands->ArchiveName());
    UpdateTitle();
  });
  connect(commands, &ArchiveCommands::statusChanged, this, [this] {
    UpdateStatusBar();
    SetArchiveActions(commands->IsOpen());
    UpdateTitle();
  });
}

void TFormMainZip::CreateActions() {
  auto action = [this](const QString& text, const char* name, const QKeySequence& key,
                       void (TFormMainZip::*command)()) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, command] { Guarded([this, command] { (this->*command)(); }); });
    return a;
  };
  actNew = action("&New ZIP archive", "ActionNew", QKeySequence(Qt::CTRL | Qt::Key_N), &TFormMainZip::NewArchive);
  actNew->setIcon(AppIcon(AppIconId::New));
  actNew->setToolTip("New archive");
  actOpen = action("&Open archive", "ActionOpen", QKeySequence(Qt::CTRL | Qt::Key_O), &TFormMainZip::OpenArchive);
  actOpen->setIcon(AppIcon(AppIconId::Open));
  actOpen->setToolTip("Open Archive");
  actClose = action("&Close archive", "ActionClose", QKeySequence(Qt::CTRL | Qt::Key_W), &TFormMainZip::CloseArchive);
  actSfx = action("&Make self-extracting archive", "ActionSfx", {}, &TFormMainZip::MakeSelfExtracting);
  actExit = new QAction("E&xit", this);
  actExit->setObjectName("ActionExit");
  actExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(actExit, &QAction::triggered, this, &QWidget::close);
  actAdd = action("&Add files or folders ...", "ActionAdd", QKeySequence(Qt::Key_Insert), &TFormMainZip::AddCommand);
  actAdd->setIcon(AppIcon(AppIconId::Add));
  actAdd->setToolTip("Add files or directories");
  actDelete =
      action("&Delete selected file(s)", "ActionDelete", QKeySequence(Qt::Key_Delete), &TFormMainZip::DeleteSelected);
  actDelete->setIcon(AppIcon(AppIconId::Delete));
  actDelete->setToolTip("Delete selected items");
  actExtract = action("&Extract file(s) ...", "ActionExtract", QKeySequence(Qt::Key_Return), &TFormMainZip::Extract);
  actExtract->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  actExtract->setIcon(AppIcon(AppIconId::Extract));
  actExtract->setToolTip("Extract selected items to files");
  actView = action("&View selected file", "ActionView", QKeySequence(Qt::Key_F6), &TFormMainZip::ViewSelected);
  actView->setIcon(AppIcon(AppIconId::View));
  actView->setToolTip("View selected item");
  actSelectAll = action("Se&lect all", "ActionSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A), &TFormMainZip::SelectAll);
  actFind = action("&Find...", "ActionFind", QKeySequence(Qt::CTRL | Qt::Key_F), &TFormMainZip::Find);
  actTest = action("&Test archive", "ActionTest", QKeySequence(Qt::CTRL | Qt::Key_T), &TFormMainZip::TestArchive);
  actTest->setIcon(AppIcon(AppIconId::Test));
  actAssociate = action("&Associate  .zip  files with  Lumora Zip", "ActionAssociate", {}, &TFormMainZip::Associate);
  actCodePage = action("&Code page of legacy names...", "ActionCodePage", {}, &TFormMainZip::ChooseCodePage);
  actAbout = action("&About", "ActionAbout", {}, &TFormMainZip::About);
  actExtractHere = action("Extract &here", "ActionExtractHere", {}, &TFormMainZip::ExtractHere);
  actProperties =
      action("&Properties", "ActionProperties", QKeySequence(Qt::ALT | Qt::Key_Return), &TFormMainZip::ShowProperties);
  actUp = new QAction("&Up one folder", this);
  actUp->setObjectName("ActionUp");
  actUp->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Up), QKeySequence(Qt::Key_Backspace)});
  actUp->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  connect(actUp, &QAction::triggered, this, &TFormMainZip::GoUp);
  actFlatView = new QAction("&Flat list of all entries", this);
  actFlatView->setObjectName("ActionFlatView");
  actFlatView->setCheckable(true);
  connect(actFlatView, &QAction::toggled, this, &TFormMainZip::SetFlatView);
}

void TFormMainZip::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->addActions({actNew, actOpen});
  menuRecent = file->addMenu("Open &recent");
  menuRecent->setObjectName("MenuRecent");
  connect(menuRecent, &QMenu::aboutToShow, this, &TFormMainZip::FillRecentMenu);
  file->addAction(actClose);
  file->addSeparator();
  file->addAction(actProperties);
  file->addAction(actSfx);
  file->addSeparator();
  file->addAction(actExit);
  QMenu* actions = menuBar()->addMenu("&Actions");
  actions->addActions({actAdd, actDelete, actExtract, actExtractHere, actView, actSelectAll, actFind});
  actions->addSeparator();
  actions->addAction(actTest);
  QMenu* options = menuBar()->addMenu("&Options");
  options->addActions({actAssociate, actCodePage});
  QMenu* view = menuBar()->addMenu("&View");
  view->addActions({actFlatView, actUp});
  menuBar()->addMenu("&Help")->addAction(actAbout);
}

void TFormMainZip::CreateToolBar() {
  QToolBar* bar = addToolBar("PanelTop");
  bar->setObjectName("PanelTop");
  bar->setMovable(false);
  bar->setFixedHeight(34);
  bar->setIconSize(QSize(24, 24));
  // Only the glyphs show; the texts stay as tool tips.
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bar->addActions({actNew, actOpen});
  bar->addSeparator();
  bar->addActions({actAdd, actExtract, actDelete, actView});
}

void TFormMainZip::CreateList() {
  listing = new ArchiveModel(this);
  sorted = new ListingProxy(this);
  sorted->setSourceModel(listing);
  list = new EntryListView(this, [this] { return DragData(); });
  list->setObjectName("ListViewFiles");
  list->setModel(sorted);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  // The widths are those of the original layout, widened where this platform's font needs more
  // room for a column's caption or its widest usual text.
  const char* const widest[ColumnCount] = {"", "00/00/0000", "00:00", "00000000", "100%", "00000000", "ERHAS", ""};
  const QFontMetrics metrics(list->font());
  for (int c = 0; c < ColumnCount; ++c) {
    // Ratio has no width of its own: it gets what its texts need.
    const int needed =
        std::max(metrics.horizontalAdvance(kColumns[c].caption), metrics.horizontalAdvance(widest[c])) + 16;
    list->setColumnWidth(c, std::max(kColumns[c].width, needed));
  }
  // The last column stretches: its own width is only what it keeps when the window is narrow.
  list->setColumnWidth(ColPath, metrics.horizontalAdvance('x') * 12);
  // Names are what a user reads first: room for the usual ones.
  list->setColumnWidth(ColFilename, std::max(list->columnWidth(ColFilename), metrics.horizontalAdvance('x') * 30));
  list->header()->setSectionsClickable(true);
  // The last column (Path) takes the room the others leave.
  list->header()->setStretchLastSection(true);
  connect(list->header(), &QHeaderView::sectionClicked, this, &TFormMainZip::SortByColumn);
  // The path bar and the find bar above the rows, the folder tree beside them.
  auto* listSide = new QWidget(this);
  auto* layout = new QVBoxLayout(listSide);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QWidget* folders = CreateFolderView(listSide);
  layout->addWidget(pathBar);
  layout->addWidget(CreateFindBar());
  layout->addWidget(list, 1);
  setCentralWidget(folders);
}

void TFormMainZip::CreateStatusBar() {
  auto panel = [this](const char* name, int width) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setMinimumWidth(width);
    return label;
  };
  statusCount = panel("StatusCount", 100);
  statusSize = panel("StatusSize", 100);
  statusName = panel("StatusName", 50);
  statusBar()->addWidget(statusCount);
  statusBar()->addWidget(statusSize);
  statusBar()->addWidget(statusName, 1);
}

void TFormMainZip::CreateProgressPanel() {
  panelStatus = new QFrame(list->viewport()->parentWidget());
  panelStatus->setParent(this);
  panelStatus->setObjectName("PanelStatus");
  panelStatus->setFrameShape(QFrame::Panel);
  panelStatus->setFrameShadow(QFrame::Raised);
  panelStatus->setLineWidth(2);
  panelStatus->setAutoFillBackground(true);
  panelStatus->setFixedSize(265, 105);
  progressHeader = new QLabel("Progress", panelStatus);
  progressHeader->setObjectName("ProgressHeader");
  progressHeader->setAutoFillBackground(true);
  progressHeader->setMargin(3);
  QPalette caption = progressHeader->palette();
  caption.setColor(QPalette::Window, caption.color(QPalette::Highlight));
  caption.setColor(QPalette::WindowText, caption.color(QPalette::HighlightedText));
  progressHeader->setPalette(caption);
  progressBar = new QProgressBar(panelStatus);
  progressBar->setObjectName("ProgressBar");
  progressBar->setRange(0, 100);
  cancelButton = new QPushButton("&Cancel", panelStatus);
  cancelButton->setObjectName("ButtonCancel");
  connect(cancelButton, &QPushButton::clicked, this, [this] {
    if (commands->Busy()) AskToCancel("Are you sure you want to abort?");
  });
  auto* layout = new QVBoxLayout(panelStatus);
  layout->setContentsMargins(6, 6, 6, 8);
  layout->addWidget(progressHeader);
  layout->addWidget(progressBar);
  layout->addWidget(cancelButton, 0, Qt::AlignHCenter);
  panelStatus->hide();
}

void TFormMainZip::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shownOnce) return;
  shownOnce = true;
  SetArchiveActions(commands->IsOpen());
  UpdateStatusBar();
  CentreProgressPanel();
  timerStartup->start();
}

void TFormMainZip::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  CentreProgressPanel();
}

void TFormMainZip::closeEvent(QCloseEvent* event) {
  // The worker uses the component until it stops: the window closes once the cancelled run ended.
  if (commands->Busy()) {
    event->ignore();
    if (AskToCancel("An operation is still running. Cancel it and close the window?")) closeAfterRun = true;
    return;
  }
  KeepWindowState();
  QMainWindow::closeEvent(event);
}

bool TFormMainZip::AskToCancel(const QString& question) {
  // The run waits at its next check while the question is open: what the answer is about is
  // still undone.
  commands->Hold();
  const bool yes = AppMessages::Question(this, question);
  if (yes)
    commands->Cancel();
  else
    commands->Release();
  return yes;
}

void TFormMainZip::dragEnterEvent(QDragEnterEvent* event) {
  // Rows dragged from the list itself are no files to add.
  if (event->source() == list) return;
  if (event->mimeData()->hasUrls() && !commands->Busy()) event->acceptProposedAction();
}

void TFormMainZip::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  DropPaths(paths);
}

void TFormMainZip::DropPaths(const QStringList& paths) {
  Guarded([&] {
    // One archive dropped alone opens it; anything else is added to the open archive.
    if (paths.size() == 1 && paths.front().endsWith(".zip", Qt::CaseInsensitive)) {
      OpenArchiveFile(paths.front());
      return;
    }
    if (!commands->IsOpen()) {
      AppMessages::Information(this,
                               "No zip file is opened currently. \nFirst open a zip archive with menu/file/open\n"
                               "or create a new zip archive with menu/file/new");
      return;
    }
    commands->AddPaths(paths, settings.StoreSubfolders);
  });
}

void TFormMainZip::Guarded(const std::function<void()>& command) {
  if (commands->Busy()) return;
  try {
    command();
  } catch (const ArchiveCommands::RunCancelled&) {
    if (!closeAfterRun) AppMessages::Information(this, "Cancelled. The archive was left as it was.");
  } catch (const std::exception& e) {
    AppMessages::Error(this, QString::fromStdString(e.what()));
  }
  if (closeAfterRun) {
    closeAfterRun = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
  emit commandFinished();
}

void TFormMainZip::SetArchiveActions(bool enabled) {
  for (QAction* a : {actClose, actSfx, actAdd, actDelete, actView, actExtract, actExtractHere, actProperties, actTest})
    a->setEnabled(enabled);
}

void TFormMainZip::CentreProgressPanel() {
  const QRect area = centralWidget()->geometry();
  panelStatus->move(area.center() - QPoint(panelStatus->width() / 2, panelStatus->height() / 2));
}

void TFormMainZip::ShowProgress(const QString& header) {
  progressHeader->setText(header);
  progressBar->setValue(0);
  CentreProgressPanel();
  panelStatus->raise();
  panelStatus->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TFormMainZip::HideProgress() {
  QApplication::restoreOverrideCursor();
  panelStatus->hide();
}

void TFormMainZip::UpdateStatusBar() {
  const int count = commands->EntryCount();
  const QString name = commands->ArchiveName();
  statusCount->setText("Count=" + QString::number(count));
  statusSize->setText("Size=" + (count > 0 ? ArchiveSizeText(QFileInfo(name).size()) : QString("0")));
  statusName->setText(name);
}

void TFormMainZip::FillList() {
  UpdateStatusBar();
  listing->Reset(commands->Zip());
  FillFolderTree();
  UpdateFindCount();
  list->header()->setSortIndicatorShown(false);
  const int remembered = settings.SortColumn;
  const bool rememberedAscending = settings.SortAscending;
  sortColumn = -1;
  sortAscending = true;
  // The folder view lists folders first, by name, until a column is chosen.
  if (!FlatView()) sorted->sort(ColFilename, Qt::AscendingOrder);
  // The sort the user chose last time orders the first archive listed; later listings show the
  // archive's own order until a header is clicked.
  if (listedOnce || !commands->IsOpen()) return;
  listedOnce = true;
  if (remembered >= 0 && remembered < ColumnCount && HasSortKey(remembered)) {
    SortByColumn(remembered);
    if (!rememberedAscending) SortByColumn(remembered);
  }
}

void TFormMainZip::SortByColumn(int column) {
  if (column == sortColumn)
    sortAscending = !sortAscending;
  else {
    sortColumn = column;
    sortAscending = true;
  }
  const Qt::SortOrder order = sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
  sorted->sort(column, order);
  list->header()->setSortIndicatorShown(true);
  list->header()->setSortIndicator(column, order);
  settings.SortColumn = column;
  settings.SortAscending = sortAscending;
}

QList<int> TFormMainZip::SelectedEntries() const {
  QList<int> entries;
  for (const QModelIndex& row : list->selectionModel()->selectedRows()) {
    // A folder of the folder view stands for everything in it.
    if (!FlatView() && row.data(ArchiveModel::kFolderRole).toBool())
      entries << listing->EntriesBelow(row.data(ArchiveModel::kFullPathRole).toString());
    else if (const int entry = row.data(ArchiveModel::kEntryRole).toInt(); entry >= 0)
      entries << entry;
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  return entries;
}

}  // namespace lmzip::app
