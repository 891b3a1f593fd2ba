// The simulated fiscal printer: one DeviceState behind a lock, and the dispatch of command frames
// through the command table (command_table.h). The links (session.h) hand it complete frames and
// uploaded data; it answers with a Reply and prints finished documents to its paper sink.
//
// Thread-safety: handle(), completeUpload() and inspect() may be called from any thread; they
// serialise on the device's lock, so several links share one device as one printer would.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "sim/device_error.h"
#include "sim/device_state.h"
#include "sim/frame_parser.h"
#include "sim/paper.h"
#include "sim/picture_archive.h"

namespace kasolink::sim {

class Device;

// Receives the data blocks that follow an accepted upload command (graphics, QR text).
using UploadHandler = std::function<void(Device& device, const std::string& data)>;

struct Reply {
  enum class Kind { Ack, Nak, Data, Upload };
  Kind kind = Kind::Ack;
  DeviceError code = DeviceError::BadValue;  // Nak
  std::string data;                          // Data: the answer (empty is answered with EOT)
  UploadHandler upload;                      // Upload: ACK now, then data blocks to this handler
  bool textUpload = false;                   // the uploaded data is text (converted on serial links)

  static Reply ack() { return Reply{}; }
  static Reply nak(DeviceError code) { return Reply{Kind::Nak, code, {}, {}, false}; }
  static Reply answer(std::string data) { return Reply{Kind::Data, DeviceError::BadValue, std::move(data), {}, false}; }
  static Reply acceptUpload(UploadHandler handler, bool text = false) {
    return Reply{Kind::Upload, DeviceError::BadValue, {}, std::move(handler), text};
  }
};

class Device {
 public:
  using PaperSink = std::function<void(const std::string& utf8Text)>;
  using Clock = std::function<int64_t()>;  // seconds; shown as the device's local time

  explicit Device(PaperSink sink = {}, Clock clock = {});

  Reply handle(const Frame& frame);
  void completeUpload(const UploadHandler& handler, const std::string& data);
  static bool acceptsFieldCount(uint8_t command, size_t count);

  // State file (--state): load at start, saved atomically after every new journal document and
  // by save(). Passwords are never written to it.
  bool loadStateFile(const std::string& path, std::string& error);
  bool save(std::string& error);  // takes the lock

  template <class F>
  auto inspect(F f) {
    std::lock_guard<std::mutex> hold(mutex);
    return f(st);
  }

  // ---- For command handlers, called with the lock held. ----
  DeviceState& state() { return st; }
  int64_t now() const;
  static std::string dateText(int64_t time);      // DD.MM.YYYY
  static std::string dateTimeText(int64_t time);  // DD.MM.YYYY HH:MM:SS
  // Reads "DD.MM.YYYY" or "DD.MM.YYYY HH:MM[:SS]"; a date alone means its first second, or its
  // last with `endOfDay`. Refuses anything else with DeviceError::BadValue.
  static int64_t parseDateTime(const std::string& text, bool endOfDay = false);
  void checkPassword(const std::string& password) const;
  Paper paper() const { return Paper(static_cast<size_t>(st.settings.columns)); }
  void print(const std::string& paperText);
  // A document with the next number, the time and the selling day filled in; refuses when the
  // journal is full. Fill in the rest, then addDocument() prints and journals it.
  Document nextDocument(char type) const;
  Document& addDocument(Document doc);
  // Header lines every document starts with.
  void printHeader(Paper& paper) const;
  // Saves the state file now (when there is one): for settings and stored images, which are
  // kept as soon as they change. A failure is written to standard error.
  void persist();
  // Where printed pictures are also saved as image files (--images); off unless opened.
  PictureArchive& pictures() const { return *archive; }

 private:
  bool saveLocked(std::string& error);

  std::mutex mutex;
  DeviceState st;
  PaperSink sink;
  Clock clock;
  std::string statePath;
  std::unique_ptr<PictureArchive> archive = std::make_unique<PictureArchive>();
};

// Builds structured journal rows: fields joined by 00, the row ended by LF.
std::string record(std::initializer_list<std::string> fields);

}  // namespace kasolink::sim
