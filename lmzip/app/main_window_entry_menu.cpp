// TFormMainZip: what a pointer does on the entries. A double-click on a file entry opens it (as
// View does); the context menu offers Open, Extract..., Delete and Copy path on the selection
// (a right-click on a row outside the selection selects that row first, as file managers do).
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
  QAction* open = entryMenu->addAction("&Open");
  open->setObjectName("ActionOpenEntry");
  connect(open, &QAction::triggered, this, [this] { Guarded([this] { ViewSelected(); }); });
  entryMenu->addAction(actExtract);
  entryMenu->addAction(actDelete);
  entryMenu->addSeparator();
  QAction* copy = entryMenu->addAction("Copy &path");
  copy->setObjectName("ActionCopyPath");
  connect(copy, &QAction::triggered, this, &TFormMainZip::CopySelectedPaths);

  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (commands->Busy() || !commands->IsOpen()) return;
    const QModelIndex row = list->indexAt(at);
    if (row.isValid() && !list->selectionModel()->isRowSelected(row.row(), {})) {
      list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const bool any = list->selectionModel()->hasSelection();
    for (QAction* a : entryMenu->actions())
      if (a != actExtract) a->setEnabled(any);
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
