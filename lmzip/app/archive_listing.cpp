// Column texts and sort keys of the archive listing.
#include "lmzip/app/archive_listing.h"

#include <cmath>

#include "lmzip/engine/archive/zip_header.h"

namespace lmzip::app {

const ColumnSpec kColumns[ColumnCount] = {
    {"Filename", 145}, {"date", 72}, {"Time", 65}, {"Size", 65}, {"Ratio", -1},
    {"Packed", 65},    {"Attributes", 60}, {"Path", 300},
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

QString DateText(std::time_t time) {
  return QDateTime::fromSecsSinceEpoch(time).toString("MM/dd/yyyy");
}

QString TimeText(std::time_t time) { return QDateTime::fromSecsSinceEpoch(time).toString("HH:mm"); }

QStringList RowTexts(const engine::TZipHeaderInfo& e, std::time_t time) {
  const auto size = static_cast<int64_t>(e.UncompressedSize);
  const auto packed = static_cast<int64_t>(e.CompressedSize);
  return {QString::fromStdString(e.Filename()),
          DateText(time),
          TimeText(time),
          SizeText(size),
          RatioText(size, packed),
          SizeText(packed),
          AttributeText(e.Encrypted(), e.ExternalAttributes),
          QString::fromStdString(e.Directory())};
}

QString ArchiveSizeText(uint64_t bytes) {
  QString text = QString::number(double(bytes) / 1000.0, 'f', 1);
  if (text.endsWith(".0")) text.chop(2);
  return text + "K";
}

namespace {

// The date and time columns rebuilt into one value; texts that do not convert give 1988-01-01.
QDateTime DateTimeKey(const QStringList& row) {
  const QString& d = row.value(ColDate);
  const QString& t = row.value(ColTime);
  const QDate date(d.mid(6, 4).toInt(), d.mid(0, 2).toInt(), d.mid(3, 2).toInt());
  const QTime time(t.mid(0, 2).toInt(), t.mid(3, 2).toInt());
  if (!date.isValid() || !time.isValid()) return QDateTime(QDate(1988, 1, 1), QTime(0, 0));
  return QDateTime(date, time);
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

// -1, 0, +1 by the column's key; Path has no key (reported as "not comparable").
int CompareKeys(int column, const QStringList& a, const QStringList& b, bool& comparable) {
  comparable = true;
  auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case ColFilename: return sign(a.value(ColFilename).toLower(), b.value(ColFilename).toLower());
    case ColDate:
    case ColTime: return sign(DateTimeKey(a), DateTimeKey(b));
    case ColSize:
    case ColPacked: return sign(IntegerKey(a.value(column)), IntegerKey(b.value(column)));
    case ColRatio: return sign(RatioKey(a.value(ColRatio)), RatioKey(b.value(ColRatio)));
    case ColAttributes: return sign(a.value(ColAttributes).toLower(), b.value(ColAttributes).toLower());
    default: comparable = false; return 0;
  }
}

}  // namespace

bool SortsBeforeOrEqual(int column, const QStringList& a, const QStringList& b) {
  bool comparable = false;
  const int order = CompareKeys(column, a, b, comparable);
  return comparable && order <= 0;
}

bool SortKeyLess(int column, const QStringList& a, const QStringList& b) {
  bool comparable = false;
  return CompareKeys(column, a, b, comparable) < 0 && comparable;
}

}  // namespace lmzip::app
