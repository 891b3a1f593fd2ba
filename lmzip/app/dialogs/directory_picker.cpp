// The folder and drive lists of the directory dialogs.
#include "lmzip/app/dialogs/directory_picker.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include "lmzip/app/dialogs/form_create_directory.h"

namespace lmzip::app {

DirectoryPicker::DirectoryPicker(const QString& listCaption, const QString& driveCaption, QWidget* parent)
    : QWidget(parent) {
  model = new QFileSystemModel(this);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model->setRootPath("/");
  tree = new QTreeView(this);
  tree->setObjectName("DirectoryList");
  tree->setModel(model);
  for (int c = 1; c < model->columnCount(); ++c) tree->hideColumn(c);
  // The folders load in the background: show the chosen one once its parent has been read.
  connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
    if (tree->currentIndex().isValid()) tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtCenter);
  });
  current = new QLabel(this);
  current->setObjectName("CurrentFolder");
  current->setTextInteractionFlags(Qt::TextSelectableByMouse);
  tree->header()->hide();
  tree->setMinimumSize(260, 200);
  drives = new QComboBox(this);
  drives->setObjectName("DriveList");
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) drives->addItem(volume.rootPath());
  connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    current->setText(QFontMetrics(current->font()).elidedText(Directory(), Qt::ElideMiddle, tree->width()));
    current->setToolTip(Directory());
  });
  connect(drives, &QComboBox::activated, this, [this](int index) { SetDirectory(drives->itemText(index)); });

  auto* listLabel = new QLabel(listCaption, this);
  listLabel->setBuddy(tree);
  auto* driveLabel = new QLabel(driveCaption, this);
  driveLabel->setBuddy(drives);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(listLabel);
  layout->addWidget(current);
  layout->addWidget(tree, 1);
  layout->addWidget(driveLabel);
  layout->addWidget(drives);
}

void DirectoryPicker::SetDirectory(const QString& path) {
  const QModelIndex index = model->index(QDir(path).absolutePath());
  if (!index.isValid()) return;
  tree->setCurrentIndex(index);
  tree->expand(index);
  tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
  const QString root = QStorageInfo(path).rootPath();
  const int drive = drives->findText(root);
  if (drive >= 0) drives->setCurrentIndex(drive);
}

QString DirectoryPicker::Directory() const {
  const QModelIndex index = tree->currentIndex();
  return index.isValid() ? model->filePath(index) : QDir::rootPath();
}

void DirectoryPicker::CreateFolder() {
  TFormCreateDirectory dialog(Directory(), this);
  const QString created = dialog.Run();
  if (!created.isEmpty()) SetDirectory(created);
}

}  // namespace lmzip::app
