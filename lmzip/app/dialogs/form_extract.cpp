// The extract dialog.
#include "lmzip/app/dialogs/form_extract.h"

#include <QCheckBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "lmzip/app/app_messages.h"
#include "lmzip/app/commands/free_name.h"
#include "lmzip/app/dialogs/form_dir_box.h"
#include "lmzip/app/lmz_settings.h"

namespace lmzip::app {

namespace {

// Lists folders only, without "." and "..". The model reads a folder's contents in the background
// when they are first needed, so an index may have no children yet when it is asked for.
QFileSystemModel* NewFolderModel(QObject* parent) {
  auto* model = new QFileSystemModel(parent);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model->setRootPath("/");
  return model;
}

}  // namespace

// The path field holds the chosen folder and Folder() reads it from there; the list only mirrors
// it. Typing moves the list through FollowPathField, and a click in the list writes back to the
// field. Each direction is guarded so that one does not set off the other.
TFormExtract::TFormExtract(TLMZSettings& s, QWidget* parent) : QDialog(parent), settings(s) {
  setObjectName("FormExtract");
  setWindowTitle("Extract files to");

  path = new QLineEdit(this);
  path->setObjectName("EditFolder");
  path->setClearButtonEnabled(true);
  // The completer has a model of its own: completing must not move the list. Its folders are read
  // in the background when first typed into; the completions are offered again once they are in.
  completions = NewFolderModel(this);
  auto* completer = new QCompleter(completions, this);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  path->setCompleter(completer);
  connect(path, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The folder to read is the parent of the text typed so far: for "/home/us" it is "/home".
    // canFetchMore keeps a folder that is already read from being asked for again.
    const QModelIndex typedIn = completions->index(QFileInfo(text).path());
    if (typedIn.isValid() && completions->canFetchMore(typedIn)) completions->fetchMore(typedIn);
  });
  connect(completions, &QFileSystemModel::directoryLoaded, this, [this, completer](const QString& folder) {
    // Folders also finish loading after the user has moved on. Completions are offered only if the
    // field still has the focus and its text still lies in the folder just read.
    if (!path->hasFocus() || QFileInfo(path->text()).path() != folder) return;
    completer->setCompletionPrefix(path->text());
    completer->complete();
  });
  auto* pathLabel = new QLabel("&Folder:", this);
  pathLabel->setBuddy(path);

  folders = NewFolderModel(this);
  // Names are edited in place by "Create folder".
  folders->setReadOnly(false);
  list = new QTreeView(this);
  list->setObjectName("FolderList");
  list->setModel(folders);
  // Hides everything but column 0, the folder name.
  for (int c = 1; c < folders->columnCount(); ++c) list->hideColumn(c);
  list->header()->hide();
  // Renaming starts with the platform's edit key or from CreateFolder's call to edit(); a
  // double-click is left for expanding.
  list->setEditTriggers(QAbstractItemView::EditKeyPressed);
  list->setMinimumSize(280, 240);
  connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    // While the field has the focus its text is what counts, so a moving list does not overwrite
    // it.
    if (current.isValid() && !path->hasFocus()) path->setText(folders->filePath(current));
  });
  // The folders load and sort in the background: show the chosen one once its parent has been
  // read, and again after each sort moved it.
  auto showChosen = [this] {
    if (list->currentIndex().isValid()) list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
  };
  connect(folders, &QFileSystemModel::directoryLoaded, this, showChosen);
  connect(folders, &QAbstractItemModel::layoutChanged, this, showChosen);
  // A folder renamed in place is the one chosen: once the list has settled (the rename moves its
  // current row, which would choose the parent meanwhile).
  connect(folders, &QFileSystemModel::fileRenamed, this,
          [this](const QString& parentPath, const QString&, const QString& newName) {
            const QString renamed = parentPath + '/' + newName;
            // Runs on the next pass of the event loop. Under the root, the joined path starts with
            // "//", which SetFolder cleans to a single "/".
            QTimer::singleShot(0, this, [this, renamed] { SetFolder(renamed); });
          });
  // textEdited comes only from the user's own edits, so the setText calls in this class do not
  // lead back here. A completion picked from the popup is set without that signal and needs the
  // connection below.
  connect(path, &QLineEdit::textEdited, this, &TFormExtract::FollowPathField);
  connect(completer, qOverload<const QString&>(&QCompleter::activated), this, &TFormExtract::FollowPathField);

  auto* create = new QPushButton("Create &folder", this);
  create->setObjectName("ButtonCreateFolder");
  // Keeps this button from becoming the dialog's default button, which Enter presses.
  create->setAutoDefault(false);
  connect(create, &QPushButton::clicked, this, &TFormExtract::CreateFolder);

  auto* which = new QGroupBox("Extract", this);
  selectedFiles = new QRadioButton("Only &selected files", which);
  selectedFiles->setObjectName("RadioSelected");
  allFiles = new QRadioButton("&All files", which);
  allFiles->setObjectName("RadioAll");
  auto* whichLayout = new QVBoxLayout(which);
  whichLayout->addWidget(selectedFiles);
  whichLayout->addWidget(allFiles);

  auto* options = new QGroupBox("Options", this);
  overwrite = new QCheckBox("&Replace existing files without asking", options);
  overwrite->setObjectName("CheckOverwrite");
  askOverwrite = new QCheckBox("As&k about each existing file", options);
  askOverwrite->setObjectName("CheckAskOverwrite");
  askOverwrite->setToolTip("Otherwise existing files are kept");
  // Replacing without asking makes the question pointless. toggled is sent only on a change, so
  // showEvent sets the enabled state itself as well.
  connect(overwrite, &QCheckBox::toggled, askOverwrite, &QWidget::setDisabled);
  fullPath = new QCheckBox("Keep the &folders stored in the archive", options);
  fullPath->setObjectName("CheckFullPath");
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->addWidget(overwrite);
  optionsLayout->addWidget(askOverwrite);
  optionsLayout->addWidget(fullPath);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName("ButtonOK");
  ok->setText("E&xtract");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("ButtonCancel");
  // OK goes through the check and not straight to accept(), so an unusable folder leaves the
  // dialog open for correction.
  connect(buttons, &QDialogButtonBox::accepted, this, &TFormExtract::AcceptIfFolderUsable);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(pathLabel);
  pathRow->addWidget(path, 1);
  auto* left = new QVBoxLayout;
  left->addWidget(list, 1);
  auto* createRow = new QHBoxLayout;
  createRow->addWidget(create);
  createRow->addStretch();
  left->addLayout(createRow);
  auto* right = new QVBoxLayout;
  right->addWidget(which);
  right->addWidget(options);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pathRow);
  layout->addLayout(columns, 1);
  layout->addWidget(buttons);
  resize(680, 420);
}

// Fills the controls before each showing. Which files to extract depends on the selection passed
// to Ask, not on the stored setting; with nothing selected, "Only selected files" is also
// disabled. The folder is the last one extracted to, else the archive's, else the home folder,
// taking the first that exists.
void TFormExtract::showEvent(QShowEvent* event) {
  (entriesSelected ? selectedFiles : allFiles)->setChecked(true);
  selectedFiles->setEnabled(entriesSelected);
  overwrite->setChecked(settings.OverwriteExistingFiles);
  askOverwrite->setChecked(settings.AskBeforeOverwrite);
  askOverwrite->setDisabled(settings.OverwriteExistingFiles);
  fullPath->setChecked(settings.UseFullPathOfFiles);
  const QString last = settings.LastExtractFolder;
  if (!last.isEmpty() && QFileInfo(last).isDir())
    SetFolder(last);
  else if (!archiveFolder.isEmpty() && QFileInfo(archiveFolder).isDir())
    SetFolder(archiveFolder);
  else
    SetFolder(QDir::homePath());
  path->setFocus();
  // With the whole path selected, typing replaces it.
  path->selectAll();
  QDialog::showEvent(event);
}

// Runs on Cancel too, so the options are kept either way. Ask returns only the folder; the other
// choices are left in the settings.
void TFormExtract::hideEvent(QHideEvent* event) {
  settings.ExtractAllFiles = allFiles->isChecked();
  settings.OverwriteExistingFiles = overwrite->isChecked();
  settings.AskBeforeOverwrite = askOverwrite->isChecked();
  settings.UseFullPathOfFiles = fullPath->isChecked();
  // A path that is not an existing folder does not replace the remembered one. After OK the folder
  // exists, because AcceptIfFolderUsable made it before the dialog was hidden.
  if (QFileInfo(Folder()).isDir()) settings.LastExtractFolder = Folder();
  QDialog::hideEvent(event);
}

QString TFormExtract::Folder() const {
  const QString text = path->text().trimmed();
  // Empty text stays empty and is not resolved against the home folder; AcceptIfFolderUsable
  // relies on this to ask for a folder.
  if (text.isEmpty()) return {};
  // A relative path counts from the home folder: "out" becomes "out" below it. cleanPath also
  // removes a trailing "/" and resolves "..", so "/tmp/a/../b/" gives "/tmp/b".
  return QDir::cleanPath(QDir::isAbsolutePath(text) ? text : QDir::home().filePath(text));
}

void TFormExtract::SetFolder(const QString& folder) {
  path->setText(QDir::cleanPath(folder));
  // setText does not send textEdited, so the list has to be moved from here.
  FollowPathField();
}

void TFormExtract::FollowPathField() {
  const QString folder = Folder();
  // While a path is half typed it often names no folder; the list then stays where it was.
  if (!QFileInfo(folder).isDir()) return;
  const QModelIndex index = folders->index(folder);
  if (!index.isValid()) return;
  // Moving the list must not rewrite what is being typed.
  const QSignalBlocker quiet(list->selectionModel());
  list->setCurrentIndex(index);
  list->expand(index);
  list->scrollTo(index);
  // With the selection model's signals blocked, the view is not told of the new current row
  // either, so it is repainted explicitly.
  list->viewport()->update();
}

// Falls back to the home folder if the field names no existing folder. The new folder is made
// through the list's own model, which gives back the index needed to edit its name.
QString TFormExtract::CreateFolder() {
  QString parentFolder = Folder();
  if (!QFileInfo(parentFolder).isDir()) parentFolder = QDir::homePath();
  const QString name = FreeName(parentFolder, "New Folder");
  const QModelIndex parentIndex = folders->index(parentFolder);
  const QModelIndex made = folders->mkdir(parentIndex, name);
  if (!made.isValid()) {
    AppMessages::Error(this, "Unable to create the folder \n" + parentFolder + '/' + name);
    return {};
  }
  // Puts the new folder in the field and makes it current before the focus moves to the list and
  // editing starts.
  SetFolder(folders->filePath(made));
  list->setFocus();
  list->edit(made);
  // edit() only opens the editor, so this is the path with the initial name. A later rename
  // reaches the field through the fileRenamed connection.
  return folders->filePath(made);
}

// Accepts only once the target exists as a folder. Each failure shows a message and returns
// without closing the dialog.
void TFormExtract::AcceptIfFolderUsable() {
  const QString folder = Folder();
  if (folder.isEmpty()) {
    AppMessages::Error(this, "Please enter the folder to extract to");
    return;
  }
  const QFileInfo info(folder);
  if (info.exists() && !info.isDir()) {
    AppMessages::Error(this, folder + "\nis a file, not a folder");
    return;
  }
  // mkpath makes all missing levels, so "/tmp/a/b" works even if "/tmp/a" is not there yet.
  if (!info.exists() && !QDir().mkpath(folder)) {
    AppMessages::Error(this, "Unable to create the folder \n" + folder);
    return;
  }
  accept();
}

QString TFormExtract::Ask(bool selected, const QString& folderOfArchive) {
  // Both values must be set before exec(), which shows the dialog and so runs showEvent, where
  // they are used.
  entriesSelected = selected;
  archiveFolder = folderOfArchive;
  if (exec() != QDialog::Accepted) return {};
  // Not empty here, since AcceptIfFolderUsable turned that away; the result is therefore distinct
  // from the empty one for Cancel.
  return WithTrailingSlash(Folder());
}

}  // namespace lmzip::app
