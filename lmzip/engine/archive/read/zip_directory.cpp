// The archive's directory: opening its volumes, finding and reading the central directory, the
// ".zfc" copy, the rebuild from local headers, multi-volume naming, the visible order and the
// selection.
#include "lmzip/engine/archive/read/zip_directory.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <system_error>
#include <vector>

#include "lmzip/engine/archive/errors.h"
#include "lmzip/engine/archive/format/volume_names.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/read/directory_code_page.h"
#include "lmzip/engine/archive/sfx/executable_image.h"
#include "lmzip/engine/io/byte_io.h"
#include "lmzip/engine/platform/files.h"

namespace lmzip::engine {

namespace {
constexpr uint64_t kScanPumpInterval = 10240;

// A central record's local-header offset moved by the prefix the archive's offsets do not count;
// false when the sum would not fit (a hostile record).
bool shiftByPrefix(TZipHeaderInfo& record, uint64_t prefix) {
  if (record.LocalHeaderOffset > UINT64_MAX - prefix) return false;
  record.LocalHeaderOffset += prefix;
  return true;
}

// Reads on across volume boundaries: when the current volume ends, the next one is opened and the
// read continues at its start. Positions and seeks refer to the current volume.
class VolumeChain : public platform::TStream {
 public:
  VolumeChain(platform::TStream& first, std::function<platform::TStream*()> next)
      : current(&first), next(std::move(next)) {}
  size_t Read(void* buf, size_t size) override {
    auto* out = static_cast<uint8_t*>(buf);
    size_t done = current->Read(out, size);
    while (done < size) {
      platform::TStream* following = next();
      if (!following) break;
      current = following;
      const size_t n = current->Read(out + done, size - done);
      if (n == 0) break;
      done += n;
    }
    return done;
  }
  size_t Write(const void*, size_t) override { return 0; }
  void Seek(uint64_t position) override { current->Seek(position); }
  uint64_t Position() const override { return current->Position(); }
  uint64_t Size() override { return current->Size(); }

 private:
  platform::TStream* current;
  std::function<platform::TStream*()> next;
};

bool isRecordSignature(uint32_t signature) {
  return signature == kLocalHeaderSignature || signature == kCentralRecordSignature ||
         signature == kEndRecordSignature || signature == kZip64EndRecordSignature ||
         signature == kDataDescriptorSignature;
}

// A local header signature met by the scan starts the rebuild only when it leads on: behind the
// entry's data lies the next record's signature or the end of the file. A program in front of the
// archive (the stub of a self-extractor, of any size) holds the signature's four bytes among its
// code and data, but not followed like that. An entry with a data descriptor may give no sizes in
// its local header; it is taken when its name is plain text.
bool leadsOn(platform::TStream& stream, uint64_t pos, uint64_t size, int oemCodePage) {
  stream.Seek(pos);
  TZipHeaderInfo e;
  if (!e.ReadLocalHeader(stream, oemCodePage) || e.FilenameLength == 0) return false;
  const uint64_t dataStart = stream.Position();
  if (e.CompressedSize > size - dataStart) return false;
  if (e.HasDataDescriptor() && e.CompressedSize == 0) {
    const std::string name = e.FullName();
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  }
  const uint64_t dataEnd = dataStart + e.CompressedSize;
  // Behind the data: the next record, or a descriptor (with signature; or 12, 16 or 24 bytes).
  std::vector<uint64_t> candidates = {dataEnd};
  if (e.HasDataDescriptor()) candidates.insert(candidates.end(), {dataEnd + 12, dataEnd + 16, dataEnd + 24});
  for (uint64_t next : candidates) {
    if (next == size) return true;
    uint8_t sig[4];
    if (next > size || size - next < sizeof sig) continue;
    stream.Seek(next);
    if (stream.ReadExact(sig, sizeof sig) && isRecordSignature(loadLe32(sig))) return true;
  }
  return false;
}

}  // namespace

void ZipDirectory::setName(const std::string& name) {
  // File names are case-sensitive here: "A.zip" and "a.zip" are two archives.
  if (name == zipName) return;
  clear();
  zipName = name;
}

void ZipDirectory::setSortMode(TZipSortMode mode) {
  order = mode;
  if (directoryRead) buildVisible();
}

void ZipDirectory::clear() {
  release();
  sorted.reset();
  entries.reset();
  end.Clear();
  directoryRead = false;
  selected = 0;
  multi = TMultiMode::mmNone;
}

void ZipDirectory::release() {
  archive.reset();
  archiveDisk = -1;
}

std::string ZipDirectory::volumeName(int disk) const {
  // The archive named is the last volume, unless it is a numbered volume itself: a set opened
  // through another of its volumes (with the ".zfc" copy of the directory) finds every volume,
  // the last one too, by its number.
  if (multi == TMultiMode::mmNone) return zipName;
  if (disk == static_cast<int>(end.ThisDisk) && !isNumberedVolume(zipName)) return zipName;
  if (isInfoZipSet(zipName, end.ThisDisk + size_t{1})) return infoZipVolumeName(zipName, static_cast<size_t>(disk) + 1);
  return numberedVolumeName(zipName, static_cast<size_t>(disk) + 1);
}

platform::TStream& ZipDirectory::volume(int disk) {
  if (archive && archiveDisk == disk) return *archive;
  release();
  std::string name = volumeName(disk);
  if (multi != TMultiMode::mmNone && disk != static_cast<int>(end.ThisDisk)) {
    hooks.nextDisk(disk, name);
    if (name.empty()) throw EUserCanceled("User canceled loading new disk.");
  }
  try {
    archive = std::make_unique<platform::TFileStream>(name, platform::TFileStream::ReadOnly);
  } catch (const std::system_error& e) {
    throw EFatalUnzipError("Cannot open " + name + ": " + e.code().message());
  }
  archiveDisk = disk;
  return *archive;
}

platform::TStream& ZipDirectory::lastVolume() {
  return volume(multi == TMultiMode::mmNone ? 0 : static_cast<int>(end.ThisDisk));
}

platform::TStream& ZipDirectory::nextVolume() {
  platform::TStream& next = volume(archiveDisk + 1);
  next.Seek(0);
  return next;
}

bool ZipDirectory::upToDate() const {
  int64_t ns;
  uint64_t size;
  return directoryRead && platform::fileStamp(zipName, ns, size) && ns == stampNs && size == stampSize;
}

bool ZipDirectory::readCentralDirectory(platform::TStream& stream, uint64_t offset, bool loadComments) {
  const int oem = hooks.oemCodePage();
  namesPage = hooks.detectCodePage() ? detectDirectoryCodePage(stream, offset, end.TotalEntries, oem) : oem;
  const int codePage = namesPage ? namesPage : oem;
  stream.Seek(offset);
  for (uint64_t i = 0; i < end.TotalEntries; ++i) {
    auto entry = std::make_unique<TZipHeaderInfo>();
    if (!entry->ReadCentralRecord(stream, codePage, loadComments)) return false;
    if (!shiftByPrefix(*entry, end.PrefixLength)) return false;
    try {
      entries->Add(entry.get());
    } catch (const EListError&) {
      return false;  // two entries at one disk and offset
    }
    entry.release();
  }
  return true;
}

bool ZipDirectory::rebuildFromLocalHeaders(platform::TStream& stream, bool endRecordRead) {
  const int codePage = hooks.oemCodePage();
  entries = std::make_unique<TSortedZip>(TZipSortMode::ByNone, dupError, true);
  const uint64_t size = stream.Size();
  // An executable in front of the archive (a self-extractor's stub) is skipped as a whole when its
  // headers tell where it ends, and so is a prefix the end record measured; the scan's check of
  // each candidate covers the rest.
  uint64_t pos = std::min(std::max(executableImageEnd(stream), end.PrefixLength), size);
  // Where the end record, when there is one, says the directory starts (without one: nowhere).
  const uint64_t recordedDirectory = endRecordRead ? end.CentralDirOffset : UINT64_MAX;
  // Find the first local header: the signature followed by a plausible version-needed field.
  std::vector<uint8_t> buf(65536);
  bool found = false;
  uint64_t sincePump = 0;
  while (!found && pos + 6 <= size) {
    stream.Seek(pos);
    const size_t n = stream.Read(buf.data(), buf.size());
    if (n < 6) break;
    size_t i = 0;
    for (; i + 6 <= n; ++i) {
      if (loadLe32(&buf[i]) == kLocalHeaderSignature && buf[i + 5] < 10 && leadsOn(stream, pos + i, size, codePage)) {
        found = true;
        break;
      }
      if (++sincePump >= kScanPumpInterval) {
        sincePump = 0;
        hooks.checkCancel();
      }
    }
    pos += i;
  }
  if (!found) return false;
  stream.Seek(pos);
  for (;;) {
    auto entry = std::make_unique<TZipHeaderInfo>();
    if (!entry->ReadLocalHeader(stream, codePage)) break;
    // A Zip64 size may claim more than the file holds: the scan then ends here, without wrapping.
    const uint64_t left = size - std::min(size, stream.Position());
    uint64_t next = entry->CompressedSize > left ? size + 1 : stream.Position() + entry->CompressedSize;
    if (entry->HasDataDescriptor()) next += kDataDescriptorSize;
    try {
      entries->Add(entry.get());
    } catch (const EListError&) {
      break;
    }
    entry.release();
    if (next > size) break;
    stream.Seek(next);
  }
  if (entries->Count() == 0) return false;
  end.Clear();
  end.TotalEntries = static_cast<uint64_t>(entries->Count());
  end.CentralDirOffset = stream.Position();
  // Central records that follow refine the entries they match: same disk, same offset once the
  // prefix the records do not count is added, and the same name. A record is never paired with
  // another entry's data.
  if (recordedDirectory <= end.CentralDirOffset) {
    end.PrefixLength = end.CentralDirOffset - recordedDirectory;
  }
  for (;;) {
    TZipHeaderInfo central;
    if (!central.ReadCentralRecord(stream, codePage)) break;
    if (!shiftByPrefix(central, end.PrefixLength)) continue;
    int index;
    if (entries->Find(&central, index) && entries->Items(index)->FullName() == central.FullName()) {
      TZipHeaderInfo* e = entries->Items(index);
      const uint64_t offset = e->LocalHeaderOffset;
      const uint16_t localExtra = e->LocalExtraLength;
      e->Assign(central);
      e->LocalHeaderOffset = offset;
      e->LocalExtraLength = localExtra;
    }
  }
  return true;
}

void ZipDirectory::read() {
  clear();
  if (zipName.empty()) throw EFatalUnzipError("No archive name given");
  platform::fileStamp(zipName, stampNs, stampSize);
  entries = std::make_unique<TSortedZip>(TZipSortMode::ByNone, dupError, true);
  platform::TStream* stream = &lastVolume();
  std::unique_ptr<platform::TStream> zfc;
  bool rebuilt = false;
  // The end record of an archive behind a self-extractor's stub lies behind the stub's program.
  if (!end.FindEndRecord(*stream, executableImageEnd(*stream))) {
    // A saved copy of the directory beside a multi-volume set.
    const std::string zfcName = platform::changeExtension(zipName, ".zfc");
    try {
      zfc = std::make_unique<platform::TFileStream>(zfcName, platform::TFileStream::ReadOnly);
    } catch (const std::system_error&) {
    }
    if (zfc && end.FindEndRecord(*zfc)) {
      stream = zfc.get();
    } else {
      zfc.reset();
      bool asked = false;
      const TIncompleteZipMode mode = hooks.incomplete(asked);
      if (mode == TIncompleteZipMode::izAssumeNotAZip) {
        clear();
        throw ENotAZipFile(
            "Not a valid zip file! (no end of central directory record: not a zip archive, or one "
            "cut short)");
      }
      if (mode == TIncompleteZipMode::izAssumeMulti) {
        clear();
        if (!asked) {  // nobody asked: an empty listing, nothing reported
          entries = std::make_unique<TSortedZip>(TZipSortMode::ByNone, dupError, true);
          directoryRead = true;
          return;
        }
        throw EIncompleteZip("Incomplete Zip File");
      }
      if (!rebuildFromLocalHeaders(*stream, false)) {
        clear();
        throw EBadZipFile("Not a valid zip file!");
      }
      rebuilt = true;
    }
  }
  if (!rebuilt) {
    // Why the directory could not be read, when a Zip64 end record says more than "unreadable".
    std::string problem;
    bool ok = end.ReadZip64EndRecord(*stream, problem);
    if (ok && end.ThisDisk != 0) {
      multi = TMultiMode::mmBlocks;  // no removable-disk spanning on this platform
      // The file opened by name is the last volume, unless the directory came from the copy.
      if (zfc)
        release();
      else if (archive)
        archiveDisk = static_cast<int>(end.ThisDisk);
      if (end.CentralDirDisk != end.ThisDisk && !zfc) {
        stream = &volume(static_cast<int>(end.CentralDirDisk));
      }
    }
    const bool multiVolume = multi != TMultiMode::mmNone;
    // An archive behind a program whose offsets were not adjusted: every offset is moved by the
    // program's length, as the end record's own position tells.
    if (ok && !multiVolume && !zfc) end.MeasurePrefix(*stream);
    const uint64_t offset = zfc ? 0 : end.CentralDirOffset + end.PrefixLength;
    if (ok && multiVolume && !zfc) {
      // A central directory may run on into the following volumes, up to the last one.
      VolumeChain chain(*stream, [this]() -> platform::TStream* {
        if (archiveDisk >= static_cast<int>(end.ThisDisk)) return nullptr;
        return &nextVolume();
      });
      ok = readCentralDirectory(chain, offset, true);
    } else if (ok) {
      ok = readCentralDirectory(*stream, offset, multiVolume);
    }
    if (!ok) {
      if (multiVolume || zfc || !rebuildFromLocalHeaders(lastVolume(), true)) {
        clear();
        throw EBadZipFile(problem.empty() ? "Not a valid zip file!" : "Not a valid zip file! (" + problem + ")");
      }
    }
    if (multiVolume) end.ReadZipComment(zfc ? *zfc : lastVolume());
  }
  directoryRead = true;
  buildVisible();
  if (!hooks.keepOpen()) release();
}

void ZipDirectory::install(std::unique_ptr<TSortedZip> list, const TEndCentral& record) {
  clear();
  entries = std::move(list);
  end = record;
  if (end.ThisDisk != 0) multi = TMultiMode::mmBlocks;  // a set of volumes just written
  platform::fileStamp(zipName, stampNs, stampSize);
  directoryRead = true;
  buildVisible();
}

void ZipDirectory::buildVisible() {
  sorted.reset();
  if (!entries || order == TZipSortMode::ByNone) return;
  sorted = std::make_unique<TSortedZip>(order, dupAccept, false);
  for (int i = 0; i < entries->Count(); ++i) sorted->Add(entries->Items(i));
}

TZipHeaderInfo& ZipDirectory::visible(int index) {
  if (index < 0 || index >= count()) throw EListError(formatIndexMessage("Index %d is out of range", index));
  return sorted ? *sorted->Items(index) : *entries->Items(index);
}

std::string ZipDirectory::fileComment(int index) {
  TZipHeaderInfo* e = &visible(index);
  if (!e->FileComment()) {
    const bool keep = archive != nullptr;
    if (!e->ReadFileComment(volume(multi == TMultiMode::mmNone ? 0 : static_cast<int>(end.CentralDirDisk)))) {
      return std::string();
    }
    if (!keep && !hooks.keepOpen()) release();
  }
  return e->FileComment().value_or(std::string());
}

std::string ZipDirectory::zipComment() {
  if (!directoryRead) return std::string();
  if (!end.ZipComment()) {
    end.ReadZipComment(lastVolume());
    if (!hooks.keepOpen()) release();
  }
  return end.ZipComment().value_or(std::string());
}

void ZipDirectory::setSelected(int index, bool value) {
  TZipHeaderInfo* e = &visible(index);
  if (e->Selected != value) selected += value ? 1 : -1;
  e->Selected = value;
}

void ZipDirectory::clearSelected() {
  for (int i = 0; i < count(); ++i) visible(i).Selected = false;
  selected = 0;
}

}  // namespace lmzip::engine
