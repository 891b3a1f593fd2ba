// The report of an extraction run (see extraction_report.h).
#include "lmzip/app/jobs/extraction_report.h"

namespace lmzip::app {

namespace {
QString SkipReasonText(engine::TSkipReason reason, bool asked) {
  switch (reason) {
    case engine::TSkipReason::BadPassword:
      return "no password, or a wrong one";
    case engine::TSkipReason::NoOverwrite:
      return asked ? "a file of that name exists and was kept, as answered"
                   : "a file of that name exists (\"Overwrite existing files\" is off)";
    default:
      return "the file cannot be created there (a folder of that name, a read-only file, or no permission)";
  }
}
}  // namespace

ExtractionReport::ExtractionReport(engine::TLMUnZip& z, bool asked)
    : zip(z),
      savedEndUnZip(z.OnEndUnZip),
      savedSkippingFile(z.OnSkippingFile),
      savedBadCrc(z.OnBadCRC),
      savedEntryError(z.OnEntryError) {
  // Directory entries end without OnEndUnZip: this counts files only.
  zip.OnEndUnZip = [this](int, const std::string&) { ++filesWritten; };
  zip.OnSkippingFile = [this, asked](engine::TSkipReason reason, const std::string&, int index, bool&) {
    NotExtracted(index, SkipReasonText(reason, asked));
  };
  zip.OnBadCRC = [this](uint32_t calculated, uint32_t stored, int index) {
    NotExtracted(index, QString("damaged: its CRC is %1, should be %2")
                            .arg(calculated, 8, 16, QChar('0'))
                            .arg(stored, 8, 16, QChar('0')));
  };
  zip.OnEntryError = [this](int index, const std::string&, const std::string& message) {
    NotExtracted(index, QString::fromStdString(message));
  };
}

ExtractionReport::~ExtractionReport() {
  zip.OnEndUnZip = savedEndUnZip;
  zip.OnSkippingFile = savedSkippingFile;
  zip.OnBadCRC = savedBadCrc;
  zip.OnEntryError = savedEntryError;
}

void ExtractionReport::NotExtracted(int index, const QString& why) {
  // Called on the run's thread, the only user of the component meanwhile.
  const QString name = index >= 0 && index < zip.Count() ? QString::fromStdString(zip.Entry(index).FullName())
                                                         : QString("entry %1").arg(index);
  for (Reason& r : skipped) {
    if (r.why == why) {
      r.names << name;
      return;
    }
  }
  skipped.push_back({why, {name}});
}

QString ExtractionReport::Text(int expectedFiles) const {
  QString text;
  if (filesWritten == 0)
    text = "No files have been extracted";
  else if (filesWritten == expectedFiles)
    text = QString("All %1 files have been extracted").arg(filesWritten);
  else
    text = QString("%1 out of %2 file have been extracted.").arg(filesWritten).arg(expectedFiles);
  for (const Reason& r : skipped) {
    text += QString("\n\nNot extracted, %1: %2").arg(r.why).arg(r.names.size());
    for (int i = 0; i < r.names.size() && i < kNamesPerReason; ++i) text += "\n    " + r.names[i];
    if (r.names.size() > kNamesPerReason)
      text += QString("\n    ... and %1 more").arg(r.names.size() - kNamesPerReason);
  }
  return text;
}

}  // namespace lmzip::app
