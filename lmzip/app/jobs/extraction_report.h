// ExtractionReport: what an extraction run did, for the message that ends it. While it lives it
// takes the component's per-entry events: a file written, an entry skipped (with the reason), a
// bad CRC, an entry's error; on destruction it gives back the handlers it replaced. Folders made
// are not files and are not counted. The events come on the run's worker thread while the GUI
// thread waits for the run: read the results after it.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "lmzip/engine/archive/lmunzip.h"

namespace lmzip::app {

class ExtractionReport {
 public:
  // `asked`: the user answered about each existing file (the report then says it was kept).
  explicit ExtractionReport(engine::TLMUnZip& zip, bool asked = false);
  ~ExtractionReport();
  ExtractionReport(const ExtractionReport&) = delete;
  ExtractionReport& operator=(const ExtractionReport&) = delete;

  int FilesWritten() const { return filesWritten; }
  // The count of files written out of `expectedFiles`, then the entries not extracted, grouped by
  // reason (at most kNamesPerReason names each).
  QString Text(int expectedFiles) const;

  static constexpr int kNamesPerReason = 12;

 private:
  void NotExtracted(int index, const QString& why);

  engine::TLMUnZip& zip;
  decltype(engine::TLMUnZip::OnEndUnZip) savedEndUnZip;
  decltype(engine::TLMUnZip::OnSkippingFile) savedSkippingFile;
  decltype(engine::TLMUnZip::OnBadCRC) savedBadCrc;
  decltype(engine::TLMUnZip::OnEntryError) savedEntryError;
  int filesWritten = 0;
  struct Reason {
    QString why;
    QStringList names;
  };
  std::vector<Reason> skipped;  // in the order the reasons first came up
};

}  // namespace lmzip::app
