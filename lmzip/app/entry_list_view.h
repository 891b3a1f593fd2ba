// EntryListView: the listing's view, whose rows can be dragged out to a file manager or the
// desktop. A drag asks the window for its data (DragData: the selected entries as `text/uri-list`
// of files in a private folder, and on X11 the direct save into the target's folder) and carries it
// as a copy; when there is none (the extraction failed or was cancelled) no drag starts.
#pragma once

#include <QTreeView>
#include <functional>

class QMimeData;

namespace lmzip::app {

class EntryListView : public QTreeView {
  Q_OBJECT

 public:
  using DragData = std::function<QMimeData*()>;
  EntryListView(QWidget* parent, DragData dragData);

 protected:
  void startDrag(Qt::DropActions supportedActions) override;

 private:
  DragData dragData;
};

}  // namespace lmzip::app
