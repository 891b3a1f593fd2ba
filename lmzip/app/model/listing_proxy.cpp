// The listing's sorted and filtered rows.
#include "lmzip/app/model/listing_proxy.h"

#include <algorithm>
#include <numeric>

#include "lmzip/app/archive_listing.h"
#include "lmzip/app/model/archive_model.h"

namespace lmzip::app {

ListingProxy::ListingProxy(QObject* parent) : QAbstractProxyModel(parent) {}

void ListingProxy::setSourceModel(QAbstractItemModel* source) {
  beginResetModel();
  if (sourceModel()) disconnect(sourceModel(), nullptr, this, nullptr);
  QAbstractProxyModel::setSourceModel(source);
  archive = qobject_cast<const ArchiveModel*>(source);
  if (source) {
    // The listing's model changes only by a reset; any other change of rows is taken as one too.
    auto begin = [this] { beginResetModel(); };
    auto end = [this] {
      ResetOrder();
      endResetModel();
    };
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(source, &QAbstractItemModel::modelReset, this, end);
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(source, &QAbstractItemModel::rowsInserted, this, end);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(source, &QAbstractItemModel::rowsRemoved, this, end);
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
    connect(source, &QAbstractItemModel::rowsMoved, this, end);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    connect(source, &QAbstractItemModel::layoutChanged, this, end);
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
              // Rows may be apart in the proxy: the whole span of columns of every row.
              if (rowCount() > 0) emit dataChanged(index(0, from.column()), index(rowCount() - 1, to.column()), roles);
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
  }
  ResetOrder();
  endResetModel();
}

void ListingProxy::ResetOrder() {
  const int count = sourceModel() ? sourceModel()->rowCount() : 0;
  foldedPaths.clear();
  order.resize(size_t(count));
  std::iota(order.begin(), order.end(), 0);
  MapRows();
}

const QString& ListingProxy::FoldedPath(int sourceRow) const {
  if (foldedPaths.empty()) {
    foldedPaths.resize(order.size());
    for (size_t row = 0; row < foldedPaths.size(); ++row)
      foldedPaths[row] = (archive ? archive->FullPath(int(row))
                                  : sourceModel()->index(int(row), 0).data(ArchiveModel::kFullPathRole).toString())
                             .toCaseFolded();
  }
  return foldedPaths[size_t(sourceRow)];
}

bool ListingProxy::Accepts(int sourceRow) const {
  if (!folderView) {
    const bool entry = archive ? archive->IsEntry(sourceRow)
                               : sourceModel()->index(sourceRow, 0).data(ArchiveModel::kEntryRole).toInt() >= 0;
    if (!entry) return false;
    return filterText.isEmpty() || FoldedPath(sourceRow).contains(foldedFilter);
  }
  if (filterText.isEmpty()) {
    if (archive) return archive->ParentFolder(sourceRow) == folder;
    return sourceModel()->index(sourceRow, 0).data(ArchiveModel::kParentFolderRole).toString() == folder;
  }
  // The whole tree below the current folder, matched by the path from there (the case-folded
  // path is as long as the path).
  if (archive) {
    if (!archive->IsBelow(sourceRow, folder)) return false;
  } else {
    const QString path = sourceModel()->index(sourceRow, 0).data(ArchiveModel::kFullPathRole).toString();
    if (path.size() <= folder.size() || !path.startsWith(folder)) return false;
  }
  return QStringView(FoldedPath(sourceRow)).mid(folder.size()).contains(foldedFilter);
}

void ListingProxy::SetFolderView(bool on) {
  if (on == folderView) return;
  beginResetModel();
  folderView = on;
  MapRows();
  endResetModel();
}

void ListingProxy::SetFolder(const QString& path) {
  if (path == folder) return;
  beginResetModel();
  folder = path;
  MapRows();
  endResetModel();
}

void ListingProxy::MapRows(bool narrowing) {
  // The rows shown now keep their order: narrowing looks at them only.
  std::vector<int> candidates;
  if (narrowing) candidates.swap(visible);
  const std::vector<int>& from = narrowing ? candidates : order;
  visible.clear();
  visible.reserve(from.size());
  proxyRowOf.assign(order.size(), -1);
  for (int sourceRow : from) {
    if (!Accepts(sourceRow)) continue;
    proxyRowOf[size_t(sourceRow)] = int(visible.size());
    visible.push_back(sourceRow);
  }
}

void ListingProxy::sort(int column, Qt::SortOrder sortOrder) {
  if (!sourceModel() || !HasSortKey(column)) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Where the persistent indexes (the selection, the current row) point, by source row.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList sources;
  sources.reserve(before.size());
  for (const QModelIndex& index : before) sources << mapToSource(index);

  struct Row {
    SortKey key;
    int source;
    bool folder;
  };
  std::vector<Row> rows;
  rows.reserve(order.size());
  QAbstractItemModel* source = sourceModel();
  const bool text = HasTextSortKey(column);
  for (int sourceRow : order) {
    Row row{{}, sourceRow, false};
    if (archive) {
      row.folder = folderView && archive->IsFolder(sourceRow);
      if (row.folder && column == ColFilename)  // in the folder view a folder sorts by the name it shows
        row.key.text = archive->ShownNameKey(sourceRow);
      else if (column == ColFilename)  // the place of its key among all rows' (the folders' among them)
        row.key.number = archive->NameRank(sourceRow);
      else
        row.key = archive->Key(sourceRow, column);
      rows.push_back(std::move(row));
      continue;
    }
    const QVariant value = source->index(sourceRow, column).data(ArchiveModel::kSortKeyRole);
    row.folder = folderView && source->index(sourceRow, 0).data(ArchiveModel::kFolderRole).toBool();
    if (row.folder && column == ColFilename)
      row.key.text = source->index(sourceRow, column).data().toString().toLower();
    else if (text)
      row.key.text = value.toString();
    else
      row.key.number = value.toLongLong();
    rows.push_back(std::move(row));
  }
  const bool ascending = sortOrder == Qt::AscendingOrder;
  // In the folder view the folders come first whichever way the column sorts.
  std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
    if (a.folder != b.folder) return a.folder;
    return ascending ? a.key < b.key : b.key < a.key;
  });
  for (size_t i = 0; i < rows.size(); ++i) order[i] = rows[i].source;
  MapRows();

  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& s : sources) after << mapFromSource(s);
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListingProxy::SetFilterText(const QString& text) {
  if (text == filterText) return;
  const QString folded = text.toCaseFolded();
  // A text that holds the one before matches only rows it matched (typing on).
  const bool narrowing = !filterText.isEmpty() && folded.contains(foldedFilter);
  beginResetModel();
  filterText = text;
  foldedFilter = folded;
  MapRows(narrowing);
  endResetModel();
}

QModelIndex ListingProxy::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  return createIndex(row, column);
}

QModelIndex ListingProxy::parent(const QModelIndex&) const { return {}; }

int ListingProxy::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(visible.size()); }

int ListingProxy::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex ListingProxy::mapToSource(const QModelIndex& proxyIndex) const {
  if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= int(visible.size())) return {};
  return sourceModel()->index(visible[size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex ListingProxy::mapFromSource(const QModelIndex& sourceIndex) const {
  if (!sourceIndex.isValid() || sourceIndex.row() >= int(proxyRowOf.size())) return {};
  const int row = proxyRowOf[size_t(sourceIndex.row())];
  return row < 0 ? QModelIndex() : createIndex(row, sourceIndex.column());
}

}  // namespace lmzip::app
