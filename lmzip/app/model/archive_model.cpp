// The archive's entries as rows of texts.
#include "lmzip/app/model/archive_model.h"

#include <QSet>
#include <algorithm>
#include <numeric>

#include "lmzip/engine/archive/lmunzip.h"

namespace lmzip::app {

namespace {

bool RightAligned(int column) { return column == ColSize || column == ColRatio || column == ColPacked; }

}  // namespace

QString FolderAbove(const QString& folder) {
  const int slash = int(folder.lastIndexOf('/', folder.size() - 2));
  return slash <= 0 ? QString() : folder.left(slash + 1);
}

QString FolderName(const QString& path) {
  const int end = path.endsWith('/') ? path.size() - 1 : path.size();
  return path.mid(path.lastIndexOf('/', end - 1) + 1, end - path.lastIndexOf('/', end - 1) - 1);
}

ArchiveModel::ArchiveModel(QObject* parent) : QAbstractTableModel(parent) {}

void ArchiveModel::Reset(engine::TLMUnZip& zip) {
  beginResetModel();
  rows.clear();
  const int count = zip.ZipName().empty() ? 0 : zip.Count();
  rows.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const engine::TZipHeaderInfo& entry = zip.Entry(i);
    ListedRow listed = ListRow(entry, zip.DateTime(i));
    const bool folder = entry.Filename().empty();
    Row row{std::move(listed.texts), folder, {}, listed.dateTime, listed.size, listed.ratio, listed.packed, {}, 0};
    const QString& path = row.texts[ColPath];
    row.parent = row.folder ? FolderAbove(path) : (path.endsWith('/') || path.isEmpty() ? path : path + '/');
    row.nameKey = row.folder ? FolderName(path).toLower() : std::move(listed.name);
    rows.push_back(std::move(row));
  }
  entryCount = count;
  AddImpliedFolders();
  RankNames();
  endResetModel();
}

void ArchiveModel::RankNames() {
  // One sort of the names when listing spares comparing texts at every click on the column.
  std::vector<int> byName(rows.size());
  std::iota(byName.begin(), byName.end(), 0);
  auto key = [this](int row) -> const QString& {
    static const QString none;
    return rows[size_t(row)].folder ? none : rows[size_t(row)].nameKey;
  };
  std::sort(byName.begin(), byName.end(), [&key](int a, int b) { return key(a) < key(b); });
  int rank = 0;
  for (size_t i = 0; i < byName.size(); ++i) {
    if (i > 0 && key(byName[i - 1]) < key(byName[i])) ++rank;
    rows[size_t(byName[i])].nameRank = rank;
  }
}

void ArchiveModel::AddImpliedFolders() {
  QSet<QString> known;
  known.reserve(entryCount / 4 + 16);
  for (int i = 0; i < entryCount; ++i)
    if (rows[size_t(i)].folder) known.insert(rows[size_t(i)].texts[ColPath]);
  // Each entry's folder and the folders above it, up to the first one already known.
  for (int i = 0; i < entryCount; ++i) {
    for (QString folder = rows[size_t(i)].parent; !folder.isEmpty() && !known.contains(folder);
         folder = FolderAbove(folder)) {
      known.insert(folder);
      QStringList texts;
      for (int c = 0; c < ColumnCount; ++c) texts << QString();
      texts[ColPath] = folder;
      rows.push_back({texts, true, FolderAbove(folder), NoDateTimeKey(), 0, 0, 0, FolderName(folder).toLower(), 0});
    }
  }
  folders = QStringList(known.begin(), known.end());
  std::sort(folders.begin(), folders.end());
}

QList<int> ArchiveModel::EntriesBelow(const QString& folder) const {
  QList<int> entries;
  for (int i = 0; i < entryCount; ++i)
    if (FullPath(i).startsWith(folder)) entries << i;
  return entries;
}

void ArchiveModel::Clear() {
  beginResetModel();
  rows.clear();
  entryCount = 0;
  folders.clear();
  endResetModel();
}

int ArchiveModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int ArchiveModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

bool ArchiveModel::IsBelow(int row, const QString& folder) const {
  // A name holds no '/': a file lies below the folders its own folder starts with; a folder row's
  // folder is its whole path.
  const Row& r = rows[size_t(row)];
  const QString& path = r.texts[ColPath];
  return path.startsWith(folder) && (path.size() > folder.size() || !r.folder);
}

SortKey ArchiveModel::Key(int row, int column) const {
  const Row& r = rows[size_t(row)];
  SortKey key;
  switch (column) {
    case ColDate:
    case ColTime:
      key.number = r.dateTime;
      break;
    case ColSize:
      key.number = r.size;
      break;
    case ColRatio:
      key.number = r.ratio;
      break;
    case ColPacked:
      key.number = r.packed;
      break;
    case ColFilename:
      if (!r.folder) key.text = r.nameKey;
      break;
    default:
      return MakeSortKey(column, r.texts);
  }
  return key;
}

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
      return IsEntry(row) ? row : -1;
    case kSortKeyRole: {
      if (!HasSortKey(index.column())) return {};
      const SortKey key = Key(row, index.column());
      return HasTextSortKey(index.column()) ? QVariant(key.text) : QVariant(key.number);
    }
    case kFullPathRole:
      return FullPath(row);
    case kFolderRole:
      return IsFolder(row);
    case kParentFolderRole:
      return ParentFolder(row);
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
