// TLMUnZip, directory side: the component's settings and events around its ZipDirectory, and the
// per-entry accessors of the listing.
#include <string>

#include "lmzip/engine/archive/lmunzip.h"
#include "lmzip/engine/platform/codepage.h"
#include "lmzip/engine/platform/dos_time.h"
#include "lmzip/engine/platform/files.h"

namespace lmzip::engine {

TLMUnZip::TLMUnZip() : OemCodePage(platform::defaultOemCodePage()), directory(DirectoryHooks()) {}

TLMUnZip::~TLMUnZip() = default;

ZipDirectory::Hooks TLMUnZip::DirectoryHooks() {
  ZipDirectory::Hooks hooks;
  hooks.oemCodePage = [this] { return OemCodePage; };
  hooks.detectCodePage = [this] { return DetectCodePage; };
  hooks.keepOpen = [this] { return KeepZipOpen; };
  hooks.incomplete = [this](bool& asked) {
    TIncompleteZipMode mode = IncompleteZipMode;
    asked = static_cast<bool>(OnInCompleteZip);
    if (OnInCompleteZip) OnInCompleteZip(mode);
    IncompleteZipMode = mode;
    return mode;
  };
  hooks.nextDisk = [this](int disk, std::string& name) {
    if (OnGetNextDisk) OnGetNextDisk(disk + 1, name);
  };
  hooks.checkCancel = [this] { CheckCancel(); };
  return hooks;
}

TLMUnZip::BusyScope::BusyScope(TLMUnZip& zip) : zip(zip) {
  if (zip.busy) throw EZipError("The archive " + zip.ZipName() + " is busy with another operation");
  zip.busy = true;
}

void TLMUnZip::SetZipName(const std::string& name) { directory.setName(name); }

void TLMUnZip::SetDestDir(const std::string& dir) {
  destDir = dir;
  while (destDir.size() > 1 && destDir.back() == '/') destDir.pop_back();
}

void TLMUnZip::SetRootDir(const std::string& dir) {
  rootDir = dir;
  if (!rootDir.empty() && rootDir.back() != '/') rootDir += '/';
}

void TLMUnZip::SetSortMode(TZipSortMode mode) { directory.setSortMode(mode); }
void TLMUnZip::ClearZip() { directory.clear(); }
void TLMUnZip::ReleaseArchive() { directory.release(); }
platform::TStream& TLMUnZip::VolumeStream(int disk) { return directory.volume(disk); }
platform::TStream& TLMUnZip::ArchiveStream() { return directory.lastVolume(); }

void TLMUnZip::CheckCancel() {
  if (DoProcessMessages && OnProcessMessages) OnProcessMessages();
  if (cancel) {
    cancel = false;
    throw EUserCanceled("User Aborted Operation");
  }
}

// Reads the directory again when the archive changed on disk since it was read.
void TLMUnZip::EnsureDirectory() {
  if (!directory.upToDate()) ReadZip();
}

void TLMUnZip::ReadZip() {
  directory.read();
  const uint64_t prefix = directory.endCentral().PrefixLength;
  if (prefix > 0 && OnMessage) {
    OnMessage(std::to_string(prefix) +
                  " extra bytes at the beginning of the archive, not counted by its offsets: read with the offsets "
                  "corrected",
              kWarningCaption);
  }
}

void TLMUnZip::InstallDirectory(std::unique_ptr<TSortedZip> list, const TEndCentral& end) {
  directory.install(std::move(list), end);
}

int TLMUnZip::Count() { return directory.count(); }
const TZipHeaderInfo& TLMUnZip::Entry(int index) { return directory.visible(index); }
std::string TLMUnZip::Filename(int index) { return directory.visible(index).Filename(); }
std::string TLMUnZip::Directory(int index) { return directory.visible(index).Directory(); }
uint64_t TLMUnZip::CompressedSize(int index) { return directory.visible(index).CompressedSize; }
uint64_t TLMUnZip::UncompressedSize(int index) { return directory.visible(index).UncompressedSize; }
uint32_t TLMUnZip::ExternalAttributes(int index) { return directory.visible(index).ExternalAttributes; }
bool TLMUnZip::Encrypted(int index) { return directory.visible(index).Encrypted(); }
std::string TLMUnZip::FileComment(int index) { return directory.fileComment(index); }
std::string TLMUnZip::ZipComment() { return directory.zipComment(); }
void TLMUnZip::SetSelected(int index, bool value) { directory.setSelected(index, value); }
void TLMUnZip::ClearSelected() { directory.clearSelected(); }

std::time_t TLMUnZip::DateTime(int index) {
  std::time_t t;
  if (!dosToTime(directory.visible(index).DosDateTime, t)) t = std::time(nullptr);
  return t;
}

uint64_t TLMUnZip::ArchiveSize() {
  if (ZipName().empty()) return 0;
  int64_t ns;
  uint64_t size = 0;
  platform::fileStamp(ZipName(), ns, size);
  return size;
}

}  // namespace lmzip::engine
