// The two file forms of the reading exports. Both stream the answer block by block as it arrives,
// so memory stays flat however long the answer is, under the cap kMaxStreamedAnswerBytes (4 GiB)
// instead of the 16 MiB of the in-memory forms.
//
// - File opened before the command (saveOpenedBefore): under the channel lock the file is created
//   or truncated; when that fails the export returns KASOLINK_ERR_LINK and nothing is sent. The
//   answer goes to the file as it arrives (the strict reader, exchangeToStream); the file is
//   flushed and closed before the lock is released. A failed command leaves the file on disk,
//   possibly empty or partly written.
// - File opened after the answer (saveOpenedAfter): the answer is read first (the lenient reader,
//   exchange) into an AnswerSpool; only then is the file created or truncated and the answer
//   written to it. A file that cannot be created gives KASOLINK_ERR_LINK after the whole answer
//   was read, and a failed command leaves an existing file untouched.
// A write that fails (disk full) gives KASOLINK_ERR_LINK once the answer has been read to its end,
// so that the link stays in step with the device.
#pragma once

#include <cstdio>
#include <string>

#include "api/export_frame.h"
#include "kasolink.h"
#include "link/torvo06fm_exception.h"
#include "platform/spool_file.h"
#include "protocol/answer_sink.h"
#include "protocol/device_channel.h"

namespace kasolink::api {

// A file written block by block through a buffer of its own.
class AnswerFile final : public protocol::AnswerSink {
 public:
  AnswerFile() : AnswerSink(protocol::kMaxStreamedAnswerBytes) {}
  ~AnswerFile() override;
  // Creates or truncates `path` for binary output ("wb"); false when it cannot.
  bool open(const std::string& path);
  // Flushes and closes; false when anything could not be written.
  bool close();

 private:
  void write(std::string_view data) override;
  // Empties the file again (an exchange attempt starting over).
  void discard() override;

  FILE* file = nullptr;
  bool failed = false;
};

// An answer held until it is complete: in memory up to kSpoolMemoryBytes, beyond that in an
// unnamed temporary file, beside the target when its folder allows, else in the temporary
// folder ($TMPDIR, /tmp). The file disappears with the spool.
class AnswerSpool final : public protocol::AnswerSink {
 public:
  static constexpr size_t kSpoolMemoryBytes = size_t{1} << 20;

  explicit AnswerSpool(std::string targetPath)
      : AnswerSink(protocol::kMaxStreamedAnswerBytes), target(std::move(targetPath)) {}
  // Creates or truncates the target ("wb") and writes the whole answer to it; false when the
  // target cannot be created or written, or the spool could not keep the answer.
  bool save();

 private:
  void write(std::string_view data) override;
  void discard() override;
  bool spill();

  std::string target;
  std::string memory;
  platform::SpoolFile spillFile;  // opened by the first spill
  bool failed = false;
};

// Called with the failure of a file export that ended with a Torvo06FMException.
using FailureHook = void (*)(const link::Torvo06FMException& failure);

// Log line (when the row logs), then the file opened before the command (above).
template <class Row, class... Values>
int saveOpenedBefore(const Row& row, const char* path, FailureHook onFailure, int device, Values... values) {
  row.log(device, values...);
  int fileCode = KASOLINK_OK;
  const int rc = runOnChannel([&](protocol::DeviceChannel& channel) {
    auto hold = channel.hold();
    AnswerFile file;
    if (!file.open(path ? path : "")) {
      fileCode = KASOLINK_ERR_LINK;
      return;
    }
    try {
      channel.exchangeToStream(row.frame(channel, device, values...), file);
      if (!file.close()) throw link::Torvo06FMException(KASOLINK_ERR_LINK);
    } catch (const link::Torvo06FMException& failure) {
      if (onFailure) onFailure(failure);
      throw;
    }
  });
  return rc != KASOLINK_OK ? rc : fileCode;
}

// Log line, then the file opened after the answer (above).
template <class Row, class... Values>
int saveOpenedAfter(const Row& row, const char* path, int device, Values... values) {
  row.log(device, values...);
  AnswerSpool spool(path ? path : "");
  const int rc = runOnChannel([&](protocol::DeviceChannel& channel) {
    auto hold = channel.hold();
    channel.exchange(row.frame(channel, device, values...), spool);
  });
  if (rc != KASOLINK_OK) return rc;
  return spool.save() ? KASOLINK_OK : KASOLINK_ERR_LINK;
}

}  // namespace kasolink::api
