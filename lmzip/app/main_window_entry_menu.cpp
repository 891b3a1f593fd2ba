// TFormMainZip: what a pointer does on the entries. A double-click on a file entry opens it (as
// View does), on a folder of the folder view enters it; the context menu offers Open, Open with,
// Extract..., Extract here, Delete, Copy path and Properties on the selection (a right-click on a
// row outside the selection selects that row first, as file managers do).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>
#include <algorithm>

#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/main_window.h"
#include "lmzip/app/model/archive_model.h"

namespace lmzip::app {

void TFormMainZip::CreateEntryMenu() {
  entryMenu = new QMenu(this);
  entryMenu->setObjectName("EntryMenu");
  actOpenEntry = entryMenu->addAction("&Open");
  actOpenEntry->setObjectName("ActionOpenEntry");
  connect(actOpenEntry, &QAction::triggered, this, [this] { Guarded([this] { ViewSelected(); }); });
  openWithMenu = entryMenu->addMenu("Open &with");
  openWithMenu->setObjectName("MenuOpenWith");
  connect(openWithMenu, &QMenu::aboutToShow, this, &TFormMainZip::FillOpenWithMenu);
  entryMenu->addSeparator();
  entryMenu->addActions({actExtract, actExtractHere});
  entryMenu->addSeparator();
  entryMenu->addAction(actDelete);
  entryMenu->addSeparator();
  QAction* copy = entryMenu->addAction("Copy pa&th");
  copy->setObjectName("ActionCopyPath");
  connect(copy, &QAction::triggered, this, &TFormMainZip::CopySelectedPaths);
  entryMenu->addAction(actProperties);

  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (commands->Busy() || !commands->IsOpen()) return;
    const QModelIndex row = list->indexAt(at);
    if (row.isValid() && !list->selectionModel()->isRowSelected(row.row(), {})) {
      list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    const bool any = !rows.isEmpty();
    const bool one = rows.size() == 1;
    const bool folder = one && rows.front().data(ArchiveModel::kFolderRole).toBool();
    // A folder is opened (entered) in the folder view only; the flat list has no Open for it.
    actOpenEntry->setEnabled(one && (!folder || !FlatView()));
    openWithMenu->menuAction()->setEnabled(one && !folder);
    for (QAction* a : {actDelete, entryMenu->findChild<QAction*>("ActionCopyPath")}) a->setEnabled(any);
    // Extract, Extract here and Properties act on the whole archive when nothing is selected.
    entryMenu->popup(list->viewport()->mapToGlobal(at));
  });
  connect(list, &QAbstractItemView::doubleClicked, this, &TFormMainZip::OpenRow);
}

void TFormMainZip::CopySelectedPaths() {
  // In the order shown, not the order of selecting.
  QModelIndexList rows = list->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList paths;
  for (const QModelIndex& row : rows) {
    const QString path = row.data(ArchiveModel::kFullPathRole).toString();
    if (!paths.contains(path)) paths << path;
  }
  if (!paths.isEmpty()) QApplication::clipboard()->setText(paths.join('\n'));
}

}  // namespace lmzip::app
