// The texts of the listing's eight columns and the keys its column sort compares. Pure functions
// over an entry's values, so that the formats can be checked without a window.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <ctime>

namespace lmzip::engine {
class TZipHeaderInfo;
}

namespace lmzip::app {

enum ListColumn { ColFilename, ColDate, ColTime, ColSize, ColRatio, ColPacked, ColAttributes, ColPath, ColumnCount };

struct ColumnSpec {
  const char* caption;
  int width;  // -1: the view's default
};
extern const ColumnSpec kColumns[ColumnCount];

// "12%" when compressing saved anything (rounded half to even), else a single space.
QString RatioText(int64_t size, int64_t packed);
// A size as a decimal integer; a single space when negative.
QString SizeText(int64_t size);
// "E" encrypted, then "R" (0x01), "H" (0x02), "A" (0x20), "S" (0x04).
QString AttributeText(bool encrypted, uint32_t externalAttributes);
// "mm/dd/yyyy" and "hh:mm" in local time.
QString DateText(std::time_t time);
QString TimeText(std::time_t time);
// The eight texts of one entry's row.
QStringList RowTexts(const engine::TZipHeaderInfo& entry, std::time_t time);
// An entry's row: its texts and its sort keys, made from the entry's values once (the keys
// MakeSortKey would read back from the texts: the calendar minute of the date and time, the sizes,
// the ratio's percent, the lower-cased name).
struct ListedRow {
  QStringList texts;
  long long dateTime = 0, size = 0, ratio = 0, packed = 0;
  QString name;
};
ListedRow ListRow(const engine::TZipHeaderInfo& entry, std::time_t time);
// The date-and-time key of a row whose date and time texts are empty or do not convert.
long long NoDateTimeKey();

// The "Size=" panel: bytes / 1000 with at most one decimal, then "K".
QString ArchiveSizeText(uint64_t bytes);

// A row's key in one column, made once per row so that a sort of many rows compares keys instead
// of texts: a number (sizes, ratio, date and time) or a lower-cased text (name, attributes).
struct SortKey {
  long long number = 0;
  QString text;
  friend bool operator<(const SortKey& a, const SortKey& b) {
    return a.number != b.number ? a.number < b.number : a.text < b.text;
  }
};
// False for the Path column, which has no key.
bool HasSortKey(int column);
// True where the key is a text (name, attributes), false where it is a number.
bool HasTextSortKey(int column);
// The key of the row whose texts are `row` in `column` (an empty key for Path). It reads only the
// texts of SortKeyColumns(column).
SortKey MakeSortKey(int column, const QStringList& row);
// The column itself; for the date and the time both of them.
QList<int> SortKeyColumns(int column);

// The sort: whether a row with `a` sorts before or equal to one with `b` in `column` (columns are
// the row's texts). The Path column has no key: never before or equal.
bool SortsBeforeOrEqual(int column, const QStringList& a, const QStringList& b);
// The key comparison as a strict order (for a stable sort): true when `a`'s key is below `b`'s.
bool SortKeyLess(int column, const QStringList& a, const QStringList& b);

}  // namespace lmzip::app
