// Column texts and sort keys of the archive listing.
#include "lmzip/app/archive_listing.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "lmzip/engine/archive/format/zip_header.h"

namespace lmzip::app {

const ColumnSpec kColumns[ColumnCount] = {
    {"Filename", 145}, {"date", 72},   {"Time", 65},       {"Size", 65},
    {"Ratio", -1},     {"Packed", 65}, {"Attributes", 60}, {"Path", 300},
};

QString RatioText(int64_t size, int64_t packed) {
  const double saving = size < 1 ? 0.0 : 1.0 - double(packed) / double(size);
  if (!(saving > 0)) return " ";
  // nearbyint rounds halves to even in the default rounding mode.
  return QString::number(static_cast<long long>(std::nearbyint(saving * 100))) + "%";
}

QString SizeText(int64_t size) { return size < 0 ? QString(" ") : QString::number(size); }

QString AttributeText(bool encrypted, uint32_t attributes) {
  QString text;
  if (encrypted) text += 'E';
  if (attributes & 0x01) text += 'R';
  if (attributes & 0x02) text += 'H';
  if (attributes & 0x20) text += 'A';
  if (attributes & 0x04) text += 'S';
  return text;
}

namespace {

// Local time as QDateTime reads it (both ask the C library), without QDateTime's and QLocale's
// cost per call: 70,000 entries list in a fraction of the time.
bool LocalTime(std::time_t time, std::tm& local) { return localtime_r(&time, &local) != nullptr; }

QString TwoDigitsText(const char* format, int a, int b, int c = 0) {
  char text[24];
  const int length = std::snprintf(text, sizeof text, format, a, b, c);
  return QString::fromLatin1(text, length);
}

QString DateText(const std::tm& local) {
  return TwoDigitsText("%02d/%02d/%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

QString TimeText(const std::tm& local) { return TwoDigitsText("%02d:%02d", local.tm_hour, local.tm_min); }

}  // namespace

QString DateText(std::time_t time) {
  std::tm local{};
  return LocalTime(time, local) ? DateText(local) : QDateTime::fromSecsSinceEpoch(time).toString("MM/dd/yyyy");
}

QString TimeText(std::time_t time) {
  std::tm local{};
  return LocalTime(time, local) ? TimeText(local) : QDateTime::fromSecsSinceEpoch(time).toString("HH:mm");
}

QStringList RowTexts(const engine::TZipHeaderInfo& e, std::time_t time) { return ListRow(e, time).texts; }

long long NoDateTimeKey() { return QDate(1988, 1, 1).toJulianDay() * 24 * 60; }

ListedRow ListRow(const engine::TZipHeaderInfo& e, std::time_t time) {
  const auto size = static_cast<int64_t>(e.UncompressedSize);
  const auto packed = static_cast<int64_t>(e.CompressedSize);
  ListedRow row;
  std::tm local{};
  const bool known = LocalTime(time, local);
  row.texts = {QString::fromStdString(e.Filename()),
               known ? DateText(local) : DateText(time),
               known ? TimeText(local) : TimeText(time),
               SizeText(size),
               RatioText(size, packed),
               SizeText(packed),
               AttributeText(e.Encrypted(), e.ExternalAttributes),
               QString::fromStdString(e.Directory())};
  const QDate date = known ? QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) : QDate();
  row.dateTime = date.isValid() && date.year() <= 9999
                     ? date.toJulianDay() * 24 * 60 + local.tm_hour * 60 + local.tm_min
                     : MakeSortKey(ColDate, row.texts).number;
  row.size = size < 0 ? 0 : size;
  row.packed = packed < 0 ? 0 : packed;
  const QString& ratio = row.texts[ColRatio];
  row.ratio = ratio.endsWith('%') ? ratio.chopped(1).toLongLong() : 0;
  // A name already in lower case shares its text.
  row.name = MakeSortKey(ColFilename, row.texts).text;
  return row;
}

QString ArchiveSizeText(uint64_t bytes) {
  QString text = QString::number(double(bytes) / 1000.0, 'f', 1);
  if (text.endsWith(".0")) text.chop(2);
  return text + "K";
}

namespace {

// The date and time columns rebuilt into one value, in minutes of the calendar; texts that do not
// convert give 1988-01-01 00:00.
long long DateTimeKey(const QStringList& row) {
  const QString& d = row.value(ColDate);
  const QString& t = row.value(ColTime);
  QDate date(d.mid(6, 4).toInt(), d.mid(0, 2).toInt(), d.mid(3, 2).toInt());
  QTime time(t.mid(0, 2).toInt(), t.mid(3, 2).toInt());
  if (!date.isValid() || !time.isValid()) {
    date = QDate(1988, 1, 1);
    time = QTime(0, 0);
  }
  return date.toJulianDay() * 24 * 60 + time.hour() * 60 + time.minute();
}

long long IntegerKey(const QString& text) {
  bool ok = false;
  const long long value = text.toLongLong(&ok);
  return ok ? value : 0;
}

long long RatioKey(const QString& text) {
  const qsizetype percent = text.indexOf('%');
  return percent < 0 ? 0 : IntegerKey(text.left(percent));
}

}  // namespace

bool HasSortKey(int column) { return column >= ColFilename && column < ColPath; }

bool HasTextSortKey(int column) { return column == ColFilename || column == ColAttributes; }

SortKey MakeSortKey(int column, const QStringList& row) {
  SortKey key;
  if (HasTextSortKey(column)) {
    key.text = row.value(column).toLower();
    return key;
  }
  switch (column) {
    case ColDate:
    case ColTime:
      key.number = DateTimeKey(row);
      break;
    case ColSize:
    case ColPacked:
      key.number = IntegerKey(row.value(column));
      break;
    case ColRatio:
      key.number = RatioKey(row.value(ColRatio));
      break;
    default:
      break;
  }
  return key;
}

QList<int> SortKeyColumns(int column) {
  if (column == ColDate || column == ColTime) return {ColDate, ColTime};
  return {column};
}

bool SortsBeforeOrEqual(int column, const QStringList& a, const QStringList& b) {
  return HasSortKey(column) && !(MakeSortKey(column, b) < MakeSortKey(column, a));
}

bool SortKeyLess(int column, const QStringList& a, const QStringList& b) {
  return HasSortKey(column) && MakeSortKey(column, a) < MakeSortKey(column, b);
}

}  // namespace lmzip::app
