// ArchiveModel: the open archive's entries as an item model, one row per entry in the archive's
// order and the eight columns of kColumns. The rows are a copy taken when the archive is listed
// (Reset), in one step however many entries there are: the view keeps painting from the copy while
// a run changes the component's entries on the worker thread.
//
// Roles: the display texts of archive_listing (a folder's row shows the folder's own name); the sort key of the column
// (kSortKeyRole, a number or a lower-cased text, the keys the column sort compares); the entry's index in the component
// (kEntryRole, -1 for a folder row made up from paths); the entry's full stored path (kFullPathRole),
// whether it is a folder (kFolderRole), and the folder it lies in (kParentFolderRole, "" at the top,
// else a path ending in '/'), for views that group the entries by folder.
//
// Folders that the entries' paths imply but that have no entry of their own ("docs/" of a lone
// "docs/a.txt") get a row each after the entries, made once per listing: a folder view shows them
// like any folder; the flat list hides them.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <vector>

#include "lmzip/app/archive_listing.h"

namespace lmzip::engine {
class TLMUnZip;
}

namespace lmzip::app {

// The folder holding `folder` (a path ending in '/'): "" at the top. A leading '/' (an absolute
// stored path) is no folder of its own.
QString FolderAbove(const QString& folder);
// The last part of a folder's path ("docs/sub/" gives "sub"): a folder entry stores its whole path
// as its folder and no name, and its row shows this instead of a blank.
QString FolderName(const QString& path);

class ArchiveModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role {
    kEntryRole = Qt::UserRole,
    kSortKeyRole,
    kFullPathRole,
    kFolderRole,
    kParentFolderRole,
  };

  explicit ArchiveModel(QObject* parent = nullptr);

  // Lists the entries of `zip` (none when no archive is open), replacing every row at once.
  void Reset(engine::TLMUnZip& zip);
  void Clear();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The archive's entries: the first rows, by their index in the archive.
  int EntryCount() const { return entryCount; }
  // Every folder of the listing (with an entry or implied), each once, sorted, ending in '/'.
  const QStringList& Folders() const { return folders; }
  // The entries whose paths lie in `folder` or below it (a folder's own entry too), ascending.
  QList<int> EntriesBelow(const QString& folder) const;

  // By row (for the first EntryCount() rows, the entry's index in the archive).
  const QStringList& Texts(int row) const { return rows[size_t(row)].texts; }
  QString FullPath(int row) const;
  bool IsFolder(int row) const { return rows[size_t(row)].folder; }
  bool IsEntry(int row) const { return row < entryCount; }
  const QString& ParentFolder(int row) const { return rows[size_t(row)].parent; }
  // Whether the row's full path lies below `folder` (a path ending in '/', "" the top), the
  // folder's own row not counted; without making the path.
  bool IsBelow(int row, const QString& folder) const;
  // The key of `row` in `column` (an empty key for the Path column); the numbers and the name's
  // key are made once, when the rows are listed.
  SortKey Key(int row, int column) const;
  // The lower-cased name the row shows (a folder row: its folder's name, which the folder view
  // sorts folders by; its key in the Filename column is empty, as its name is).
  const QString& ShownNameKey(int row) const { return rows[size_t(row)].nameKey; }
  // The place of the row's key in the Filename column among all rows' (equal keys, equal places):
  // a sort by name compares these numbers instead of the texts.
  int NameRank(int row) const { return rows[size_t(row)].nameRank; }

 private:
  struct Row {
    QStringList texts;
    bool folder;
    QString parent;
    long long dateTime, size, ratio, packed;
    QString nameKey;
    int nameRank = 0;
  };
  // Adds the rows of the folders the entries imply and fills `folders`.
  void AddImpliedFolders();
  // Sets every row's nameRank.
  void RankNames();
  std::vector<Row> rows;
  int entryCount = 0;
  QStringList folders;
};

}  // namespace lmzip::app
