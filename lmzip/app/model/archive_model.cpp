// The archive's entries as rows of texts.
#include "lmzip/app/model/archive_model.h"

#include "lmzip/engine/archive/lmunzip.h"

namespace lmzip::app {

namespace {

bool RightAligned(int column) { return column == ColSize || column == ColRatio || column == ColPacked; }

// A folder entry stores its whole path as its folder and no name: the row shows the last part
// of the path ("docs/sub/" shows "sub") so that it is not a blank line.
QString FolderName(const QString& path) {
  const int end = path.endsWith('/') ? path.size() - 1 : path.size();
  return path.mid(path.lastIndexOf('/', end - 1) + 1, end - path.lastIndexOf('/', end - 1) - 1);
}

}  // namespace

ArchiveModel::ArchiveModel(QObject* parent) : QAbstractTableModel(parent) {}

void ArchiveModel::Reset(engine::TLMUnZip& zip) {
  beginResetModel();
  rows.clear();
  const int count = zip.ZipName().empty() ? 0 : zip.Count();
  rows.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const engine::TZipHeaderInfo& entry = zip.Entry(i);
    rows.push_back({RowTexts(entry, zip.DateTime(i)), entry.Filename().empty()});
  }
  endResetModel();
}

void ArchiveModel::Clear() {
  beginResetModel();
  rows.clear();
  endResetModel();
}

int ArchiveModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int ArchiveModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QString ArchiveModel::FullPath(int row) const { return Texts(row)[ColPath] + Texts(row)[ColFilename]; }

QVariant ArchiveModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows.size())) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
      if (index.column() == ColFilename && IsFolder(row)) return FolderName(Texts(row)[ColPath]);
      return Texts(row)[index.column()];
    case Qt::TextAlignmentRole:
      return RightAligned(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case kEntryRole:
      return row;
    case kSortKeyRole: {
      if (!HasSortKey(index.column())) return {};
      const SortKey key = Key(row, index.column());
      return HasTextSortKey(index.column()) ? QVariant(key.text) : QVariant(key.number);
    }
    case kFullPathRole:
      return FullPath(row);
    case kFolderRole:
      return IsFolder(row);
    default:
      return {};
  }
}

QVariant ArchiveModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
  if (role == Qt::DisplayRole) return QString(kColumns[section].caption);
  if (role == Qt::TextAlignmentRole && RightAligned(section)) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

}  // namespace lmzip::app
