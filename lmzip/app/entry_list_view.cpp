// The listing's view and its drag out.
#include "lmzip/app/entry_list_view.h"

#include <QDrag>
#include <QMimeData>

namespace lmzip::app {

EntryListView::EntryListView(QWidget* parent, DragData data) : QTreeView(parent), dragData(std::move(data)) {
  // Rows are dragged out only; what is dropped on the list goes to the window (it adds files).
  setDragDropMode(QAbstractItemView::DragOnly);
}

void EntryListView::startDrag(Qt::DropActions) {
  QMimeData* data = dragData();
  if (!data) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace lmzip::app
