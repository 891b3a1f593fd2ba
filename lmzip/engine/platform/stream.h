// Byte streams the directory code reads and writes: a buffered file stream and a memory stream.
// Positions are 64-bit; zip fields are narrowed where the format stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lmzip::engine::platform {

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to `size` bytes; returns the count read (short only at the end of the stream or on a
  // read error).
  virtual size_t Read(void* buf, size_t size) = 0;
  // Writes `size` bytes; returns the count written.
  virtual size_t Write(const void* buf, size_t size) = 0;
  virtual void Seek(uint64_t position) = 0;
  virtual uint64_t Position() const = 0;
  virtual uint64_t Size() = 0;

  // Reads exactly `size` bytes; false when fewer were available.
  bool ReadExact(void* buf, size_t size) { return Read(buf, size) == size; }
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
  size_t Read(void* buf, size_t size) override;
  size_t Write(const void* buf, size_t size) override;
  void Seek(uint64_t position) override { pos = position; }
  uint64_t Position() const override { return pos; }
  uint64_t Size() override { return bytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes; }

 private:
  std::vector<uint8_t> bytes;
  uint64_t pos = 0;
};

// A file opened for reading (or for reading and writing), buffered for sequential reads.
class TFileStream : public TStream {
 public:
  enum Mode { ReadOnly, Create, ReadWrite };
  // Throws std::system_error naming the file when it cannot be opened.
  TFileStream(const std::string& path, Mode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  size_t Read(void* buf, size_t size) override;
  size_t Write(const void* buf, size_t size) override;
  void Seek(uint64_t position) override;
  uint64_t Position() const override { return pos; }
  uint64_t Size() override;
  const std::string& Path() const { return path; }

 private:
  static constexpr size_t kBufferSize = 65528;
  std::string path;
  int fd = -1;
  uint64_t pos = 0;
  std::vector<uint8_t> buffer;
  uint64_t bufferStart = 0;  // file offset of buffer[0]
  size_t bufferFill = 0;
};

}  // namespace lmzip::engine::platform
