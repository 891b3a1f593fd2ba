// The writer's output: the temporary file of a write run, or the volumes of a multi-volume set.
//
// Positions (Position, Seek, Size) run on over all volumes as if they were one file, so that the
// writer can go back to finish a local header wherever it lies; Disk and VolumeOffset say where
// the current position lies in the set, which is what the records store. A volume is full at its
// size limit, and the next write starts a new one (the first has a limit of its own). KeepTogether
// moves a record that would straddle two volumes to the start of the next one, leaving the rest of
// the current volume unused. Each volume is a TTempFile in the run's folder: removed when the
// output dies, unless the run moved it onto its name. Without limits there is one volume.
//
// An output on a file descriptor (a pipe) goes front to back instead: no volumes, no temporary
// file, and no going back; a Seek anywhere but to the current position fails the output (ESPIPE).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lmzip/engine/platform/stream.h"
#include "lmzip/engine/platform/temp_file.h"

namespace lmzip::engine {

class ArchiveOutput : public platform::TStream {
 public:
  static constexpr uint64_t kUnlimited = UINT64_MAX;
  // One volume in `folder`; throws std::system_error when it cannot be created.
  explicit ArchiveOutput(const std::string& folder);
  // Volumes of `firstSize` bytes, then `size` bytes each; `onNewVolume` (may be empty) is called
  // with the 1-based number of each volume after the first before it is created.
  ArchiveOutput(const std::string& folder, uint64_t firstSize, uint64_t size, std::function<void(int)> onNewVolume);
  // Front to back to `descriptor`, which stays open.
  explicit ArchiveOutput(int descriptor);

  size_t Read(void*, size_t) override { return 0; }  // the writer never reads back
  // Writes on across volumes. After a failed write every later write returns 0; Error() keeps the
  // errno.
  size_t Write(const void* buf, size_t size) override;
  // Any position up to the end of what was written.
  void Seek(uint64_t position) override;
  uint64_t Position() const override { return pos; }
  uint64_t Size() override { return end; }
  bool Flush();
  int Error() const { return error; }

  // The volume (counted from 0) and the offset in it of the current position. At the very end of
  // a full volume this is already the start of the next one, where the next byte will go.
  uint32_t Disk() const;
  uint64_t VolumeOffset() const;
  // Makes sure the next `size` bytes land in one volume: when they do not fit what is left of the
  // current one, the current one ends here and the next one starts. Throws EZipError when they
  // would not fit even an empty volume. Only at the end of the output.
  void KeepTogether(uint64_t size);

  size_t VolumeCount() const { return volumes.size(); }
  platform::TTempFile& Volume(size_t index) { return *volumes[index].file; }
  // The first volume (the whole output without limits).
  const std::string& Path() const { return volumes.front().file->Path(); }
  void MoveTo(const std::string& target, unsigned mode) { volumes.front().file->MoveTo(target, mode); }

 private:
  struct Part {
    std::unique_ptr<platform::TTempFile> file;
    uint64_t start;  // position of its first byte
    uint64_t limit;  // bytes it may hold
    bool closed;     // a later volume exists: it ends at start + its length
  };
  size_t partAt(uint64_t position) const;
  uint64_t partEnd(size_t index) const;
  void startVolume();
  bool drainPipe();

  std::string folder;
  uint64_t firstLimit;
  uint64_t limit;
  std::function<void(int)> onNewVolume;
  std::vector<Part> volumes;
  uint64_t pos = 0;
  uint64_t end = 0;
  int error = 0;
  int pipe = -1;  // the descriptor of an output front to back
  std::vector<uint8_t> pending;
};

}  // namespace lmzip::engine
