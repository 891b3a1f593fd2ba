// TLMZip's multi-volume sets: the checks before a run, the output of volumes and the commit that
// names them. A set is always written new from FilesList. Its volumes are written as temporary
// files beside the archive and only renamed at the end of a successful run: "NAME.001",
// "NAME.002", ... (the archive's extension replaced by the volume's number), and ZipName becomes
// the last one, which holds the end record; with MultiZipInfo.InfoZipNames Info-ZIP's "NAME.z01",
// "NAME.z02", ... and the last volume ZipName itself. A run that ends with one volume writes an ordinary
// archive under ZipName. There are no removable drives to span here: mmSpan writes volumes of
// BlockSize bytes as mmBlocks does, and the volume-label settings have no effect.
#include <cstdio>
#include <cstring>
#include <system_error>

#include "lmzip/engine/archive/format/volume_names.h"
#include "lmzip/engine/archive/format/zip_format.h"
#include "lmzip/engine/archive/write/lmzip_run.h"
#include "lmzip/engine/io/byte_io.h"
#include "lmzip/engine/platform/attributes.h"
#include "lmzip/engine/platform/files.h"
#include "lmzip/engine/platform/source_files.h"

namespace lmzip::engine {

namespace {

// The first four bytes of a split set's first volume (APPNOTE 8.5.3), and what they become when
// the set ends up as one file (8.5.4): both keep every offset behind them as it is.
constexpr uint32_t kSplitSignature = 0x08074B50;
constexpr uint32_t kOneSegmentSignature = 0x30304B50;

bool exists(const std::string& path) { return platform::fileInfo(path, false).kind != platform::FileKind::Missing; }

}  // namespace

void TLMZip::Run::checkMultiVolumeRun() {
  const TMultiZipInfo& info = z.MultiZipInfo;
  for (const uint64_t size : {info.FirstBlockSize, info.BlockSize}) {
    if (size < kMinVolumeSize) {
      throw EZipError("Volume size " + std::to_string(size) + " is too small: a volume holds at least " +
                      std::to_string(kMinVolumeSize) + " bytes");
    }
  }
  // A new set takes none of the entries of an archive already there, and the volumes of an older
  // set would mix with the new ones: both are refused rather than replaced.
  for (const std::string& name : {z.ZipName(), numberedVolumeName(z.ZipName(), 1), infoZipVolumeName(z.ZipName(), 1),
                                  platform::changeExtension(z.ZipName(), ".zfc")}) {
    if (exists(name)) {
      throw EZipError("A multi-volume set is always written new, and " + name +
                      " exists: remove it or choose another name");
    }
  }
}

std::unique_ptr<ArchiveOutput> TLMZip::Run::openVolumes(const std::string& folder) {
  auto output = std::make_unique<ArchiveOutput>(
      folder, z.MultiZipInfo.FirstBlockSize, z.MultiZipInfo.BlockSize, [this](int number) {
        if (number > static_cast<int>(kMaxDiskNumber) + 1) {
          throw EZipError("A multi-volume set holds at most " + std::to_string(kMaxDiskNumber + 1) + " volumes");
        }
        if (z.OnPrepareNextDisk) z.OnPrepareNextDisk(number);
      });
  uint8_t signature[4];
  storeLe32(signature, kSplitSignature);
  output->Write(signature, sizeof signature);
  return output;
}

void TLMZip::Run::commitVolumes(TEndCentral end) {
  const size_t count = out->VolumeCount();
  const unsigned mode = platform::defaultFilePermissions();
  if (count == 1) {
    uint8_t signature[4];
    storeLe32(signature, kOneSegmentSignature);
    out->Seek(0);
    out->Write(signature, sizeof signature);
    checkOutput();
    multiVolume = false;
    commit(end);
    return;
  }
  // The ".zfc" copy is made before any volume gets its name; without it the set is still whole.
  std::unique_ptr<platform::TTempFile> copy;
  const std::string copyName = platform::changeExtension(z.ZipName(), ".zfc");
  if (z.MultiZipInfo.SaveZipInfoOnFirstDisk) {
    try {
      copy = std::make_unique<platform::TTempFile>(platform::parentPath(z.ZipName()));
      if (copy->Write(directoryCopy.data(), directoryCopy.size()) != directoryCopy.size() || !copy->Flush()) {
        copy.reset();
      }
    } catch (const std::system_error&) {
      copy.reset();
    }
  }
  std::vector<std::string> named;
  try {
    for (size_t i = 0; i < count; ++i) {
      // Info-ZIP's names: NAME.z01 ... and the last volume under the archive's own name.
      const bool infoZip = z.MultiZipInfo.InfoZipNames;
      const std::string name = !infoZip        ? numberedVolumeName(z.ZipName(), i + 1)
                               : i + 1 < count ? infoZipVolumeName(z.ZipName(), i + 1)
                                               : z.ZipName();
      out->Volume(i).MoveTo(name, mode);
      named.push_back(name);
    }
  } catch (const std::system_error& e) {
    for (const std::string& name : named) platform::removeFile(name);
    throw EZipError(std::string("Could not write the volumes of ") + z.ZipName() + " (" + e.what() + ")");
  }
  bool copied = false;
  if (copy) {
    try {
      copy->MoveTo(copyName, mode);
      copied = true;
    } catch (const std::system_error&) {
    }
  }
  if (z.MultiZipInfo.SaveZipInfoOnFirstDisk && !copied && z.OnMessage) {
    z.OnMessage("Unable to save Zip Configuration File to disk", "Create Error");
  }
  out.reset();
  z.SetZipName(named.back());
  z.InstallDirectory(std::move(written), end);
  dispose();
}

}  // namespace lmzip::engine
