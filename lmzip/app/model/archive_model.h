// ArchiveModel: the open archive's entries as an item model, one row per entry in the archive's
// order and the eight columns of kColumns. The rows are a copy taken when the archive is listed
// (Reset), in one step however many entries there are: the view keeps painting from the copy while
// a run changes the component's entries on the worker thread.
//
// Roles: the display texts of archive_listing (a folder's row shows the folder's own name); the sort key of the column
// (kSortKeyRole, a number or a lower-cased text, the keys the column sort compares); the entry's index in the component
// (kEntryRole); the entry's full stored path (kFullPathRole) and whether it is a folder
// (kFolderRole), for views that group the entries by folder.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "lmzip/app/archive_listing.h"

namespace lmzip::engine {
class TLMUnZip;
}

namespace lmzip::app {

class ArchiveModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role {
    kEntryRole = Qt::UserRole,
    kSortKeyRole,
    kFullPathRole,
    kFolderRole,
  };

  explicit ArchiveModel(QObject* parent = nullptr);

  // Lists the entries of `zip` (none when no archive is open), replacing every row at once.
  void Reset(engine::TLMUnZip& zip);
  void Clear();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // By row (the entry's index in the archive).
  const QStringList& Texts(int row) const { return rows[size_t(row)].texts; }
  QString FullPath(int row) const;
  bool IsFolder(int row) const { return rows[size_t(row)].folder; }
  // The key of `row` in `column` (an empty key for the Path column).
  SortKey Key(int row, int column) const { return MakeSortKey(column, Texts(row)); }

 private:
  struct Row {
    QStringList texts;
    bool folder;
  };
  std::vector<Row> rows;
};

}  // namespace lmzip::app
