// The listing's view and its drag out.
#include "lmzip/app/entry_list_view.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QStyle>
#include <QStyledItemDelegate>

#include "lmzip/app/drag_out_data.h"
#include "lmzip/app/model/archive_model.h"
#include "lmzip/app/x11_direct_save.h"

namespace lmzip::app {

namespace {

// The name column shows a folder or a file glyph before the name, as file managers do.
class NameIconDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != 0) return;
    const bool folder = index.data(ArchiveModel::kFolderRole).toBool();
    option->icon = QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    option->features |= QStyleOptionViewItem::HasDecoration;
  }
};

}  // namespace

EntryListView::EntryListView(QWidget* parent, DragData data) : QTreeView(parent), dragData(std::move(data)) {
  setItemDelegate(new NameIconDelegate(this));
  // Rows are dragged out only; what is dropped on the list goes to the window (it adds files).
  setDragDropMode(QAbstractItemView::DragOnly);
}

void EntryListView::startDrag(Qt::DropActions) {
  QMimeData* data = dragData();
  if (!data) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  const bool directSave = data->hasFormat(DragOutData::kDirectSaveType);
  drag->exec(Qt::CopyAction, Qt::CopyAction);
  if (directSave) x11_direct_save::Withdraw();
}

}  // namespace lmzip::app
