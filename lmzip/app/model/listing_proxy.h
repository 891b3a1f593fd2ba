// ListingProxy: the listing's rows in the order the user sorted them, less those a filter hides,
// over a flat model with ArchiveModel's roles. A sort is the listing's one-pass sort: each row's
// key (kSortKeyRole) is made once, the rows are sorted stably from their current order (rows with
// equal keys keep the order they had, in both directions; the Path column has no key and moves
// nothing), and the view's selection and current row follow their rows. The filter keeps the rows
// whose full path (name or folder) holds a text, without regard to case; it does not change the
// sort order. A reset of the source lists its rows in their own order again.
//
// Two views of the same rows: the flat list (every entry; the folder rows a model makes up from
// paths are hidden) and the folder view (the rows whose parent folder is the current folder, the
// folders first in any sort; with a filter, every row below the current folder whose path there
// holds the text). Both are one pass over the rows with each row's folder read from the model
// (kParentFolderRole), so a change of folder or of filter costs the same as a filter did.
//
// The stock QSortFilterProxyModel sorts from the source's order and compares QVariants through
// lessThan for every pair: too slow for archives of 100,000 entries, and not the listing's order.
#pragma once

#include <QAbstractProxyModel>
#include <QString>
#include <vector>

namespace lmzip::app {

class ArchiveModel;

class ListingProxy : public QAbstractProxyModel {
  Q_OBJECT

 public:
  explicit ListingProxy(QObject* parent = nullptr);

  void setSourceModel(QAbstractItemModel* source) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // Shows only the rows whose full path holds `text` (case-insensitive); an empty text shows all.
  void SetFilterText(const QString& text);
  const QString& FilterText() const { return filterText; }
  // Makes what the filter compares (each row's case-folded path) ahead of the first text.
  void PrepareFilter() const {
    if (!order.empty()) FoldedPath(0);
  }
  // The folder view (on) or the flat list; the folder the folder view shows ("" the top, else a
  // path ending in '/').
  void SetFolderView(bool on);
  bool FolderView() const { return folderView; }
  void SetFolder(const QString& folder);
  const QString& Folder() const { return folder; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
  QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

 private:
  // The source's rows again, in its order (after a change of the source).
  void ResetOrder();
  // `visible` and `proxyRowOf` from `order` and the filter; `narrowing`: only the rows shown
  // now can stay (the filter's text grew, nothing else changed).
  void MapRows(bool narrowing = false);
  bool Accepts(int sourceRow) const;
  // Each row's full path case-folded, made when a filter first needs them after a reset.
  const QString& FoldedPath(int sourceRow) const;

  std::vector<int> order;       // every source row, in the sorted order
  std::vector<int> visible;     // proxy row -> source row: `order` less the rows the filter hides
  std::vector<int> proxyRowOf;  // source row -> proxy row, -1 when hidden
  QString filterText;
  QString foldedFilter;
  // The source when it is an ArchiveModel (read directly, not through QVariants), else null.
  const ArchiveModel* archive = nullptr;
  mutable std::vector<QString> foldedPaths;
  bool folderView = false;
  QString folder;
};

}  // namespace lmzip::app
