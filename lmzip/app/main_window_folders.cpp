// TFormMainZip: the archive as folders. The list shows the rows of the current folder (the
// listing proxy's folder view, over the same model as the flat list), the folder tree beside it
// holds every folder of the archive (those only implied by paths too), and the path bar above it
// names the folders from the top, each a button that goes there. Double-click or Enter on a folder
// row enters it; Backspace or Alt+Up goes up. The View menu switches to the flat list of every
// entry, and the choice is remembered.
#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "lmzip/app/archive_listing.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/main_window.h"
#include "lmzip/app/model/archive_model.h"
#include "lmzip/app/model/listing_proxy.h"

namespace lmzip::app {

namespace {

constexpr int kFolderPathRole = Qt::UserRole;

// The tree's item of `folder`, or the top item when the folder is not in the tree.
QStandardItem* FolderItem(QStandardItemModel* model, const QString& folder) {
  QStandardItem* item = model->item(0);
  if (!item || folder.isEmpty()) return item;
  QString path;
  for (const QString& part : folder.split('/', Qt::SkipEmptyParts)) {
    path += part + '/';
    QStandardItem* next = nullptr;
    for (int i = 0; i < item->rowCount() && !next; ++i)
      if (item->child(i)->data(kFolderPathRole).toString() == path) next = item->child(i);
    if (!next) return item;
    item = next;
  }
  return item;
}

}  // namespace

QString TFormMainZip::CurrentFolder() const { return sorted->Folder(); }

bool TFormMainZip::FlatView() const { return !sorted->FolderView(); }

QWidget* TFormMainZip::CreateFolderView(QWidget* listSide) {
  folderModel = new QStandardItemModel(this);
  folderTree = new QTreeView(this);
  folderTree->setObjectName("FolderTree");
  folderTree->setModel(folderModel);
  folderTree->setHeaderHidden(true);
  folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  folderTree->setUniformRowHeights(true);
  connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& item) {
    if (item.isValid()) EnterFolder(item.data(kFolderPathRole).toString());
  });

  pathBar = new QWidget(this);
  pathBar->setObjectName("PathBar");
  auto* pathLayout = new QHBoxLayout(pathBar);
  pathLayout->setContentsMargins(4, 2, 4, 2);
  pathLayout->setSpacing(2);
  auto* up = new QToolButton(pathBar);
  up->setDefaultAction(actUp);
  up->setAutoRaise(true);
  pathLayout->addWidget(up);
  pathLayout->addStretch(1);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName("FolderSplitter");
  split->addWidget(folderTree);
  split->addWidget(listSide);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 760});
  list->installEventFilter(this);
  return split;
}

void TFormMainZip::SetFlatView(bool flat) {
  settings.FlatView = flat;
  if (actFlatView->isChecked() != flat) actFlatView->setChecked(flat);
  sorted->SetFolderView(!flat);
  folderTree->setVisible(!flat);
  pathBar->setVisible(!flat);
  // The folder view lists folders first, by name, until a column is chosen.
  if (!flat && sortColumn < 0) sorted->sort(ColFilename, Qt::AscendingOrder);
  actUp->setEnabled(!flat && !CurrentFolder().isEmpty());
  UpdateFindCount();
}

void TFormMainZip::FillFolderTree() {
  folderModel->clear();
  if (!commands->IsOpen()) {
    UpdatePathBar();
    return;
  }
  const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
  auto* top = new QStandardItem(icon, QFileInfo(commands->ArchiveName()).fileName());
  top->setData(QString(), kFolderPathRole);
  folderModel->appendRow(top);
  // Sorted paths: a folder comes after the folder holding it.
  QHash<QString, QStandardItem*> items;
  items.insert(QString(), top);
  for (const QString& folder : listing->Folders()) {
    QStandardItem* parent = items.value(FolderAbove(folder), top);
    auto* item = new QStandardItem(icon, FolderName(folder));
    item->setData(folder, kFolderPathRole);
    parent->appendRow(item);
    items.insert(folder, item);
  }
  folderModel->sort(0);
  folderTree->expand(top->index());
  // The folder shown before stays when it is still there.
  EnterFolder(items.contains(CurrentFolder()) ? CurrentFolder() : QString());
}

void TFormMainZip::EnterFolder(const QString& folder) {
  if (folder != sorted->Folder()) {
    sorted->SetFolder(folder);
    UpdateFindCount();
  }
  const QModelIndex item = FolderItem(folderModel, folder) ? FolderItem(folderModel, folder)->index() : QModelIndex();
  if (item.isValid() && folderTree->currentIndex() != item) {
    folderTree->setCurrentIndex(item);
    folderTree->scrollTo(item);
  }
  actUp->setEnabled(!FlatView() && !folder.isEmpty());
  UpdatePathBar();
}

void TFormMainZip::GoUp() {
  if (FlatView() || CurrentFolder().isEmpty()) return;
  const QString from = CurrentFolder();
  EnterFolder(FolderAbove(from));
  // The folder left is the current row, as file managers do.
  for (int row = 0; row < sorted->rowCount(); ++row) {
    if (sorted->index(row, 0).data(ArchiveModel::kFullPathRole).toString() == from) {
      list->setCurrentIndex(sorted->index(row, 0));
      break;
    }
  }
}

void TFormMainZip::UpdatePathBar() {
  auto* layout = static_cast<QHBoxLayout*>(pathBar->layout());
  // The Up button first and the stretch last stay; the folder buttons between are made again.
  while (layout->count() > 2) {
    QLayoutItem* item = layout->takeAt(1);
    delete item->widget();
    delete item;
  }
  if (!commands->IsOpen()) return;
  QStringList parts = CurrentFolder().split('/', Qt::SkipEmptyParts);
  parts.prepend(QFileInfo(commands->ArchiveName()).fileName());
  QString path;
  for (int i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      path += parts[i] + '/';
      layout->insertWidget(layout->count() - 1, new QLabel(QString::fromUtf8("\u203a"), pathBar));
    }
    auto* button = new QToolButton(pathBar);
    button->setObjectName("PathButton");
    button->setText(QString(parts[i]).replace('&', "&&"));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setChecked(i == parts.size() - 1);
    connect(button, &QToolButton::clicked, this, [this, path] { EnterFolder(path); });
    layout->insertWidget(layout->count() - 1, button);
  }
}

void TFormMainZip::OpenRow(const QModelIndex& row) {
  if (!row.isValid()) return;
  if (row.data(ArchiveModel::kFolderRole).toBool()) {
    // Folders are entered in the folder view; the flat list has nowhere to go.
    if (!FlatView()) EnterFolder(row.data(ArchiveModel::kFullPathRole).toString());
    return;
  }
  list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Guarded([this] { ViewSelected(); });
}

bool TFormMainZip::eventFilter(QObject* watched, QEvent* event) {
  // Enter on a folder row of the folder view enters it; elsewhere it stays the Extract key.
  if (watched == list && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = list->currentIndex();
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
        !FlatView() && current.isValid() && current.data(ArchiveModel::kFolderRole).toBool()) {
      event->accept();
      if (event->type() == QEvent::KeyPress) OpenRow(current);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace lmzip::app
