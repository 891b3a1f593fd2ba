// TLMZip's self-extractors: the write run in self-extractor mode. The stub program (and the
// configuration block, sfx_config.h) is copied into the output first; the archive's entries are
// then carried behind it by the ordinary run, which records every local header at its position in
// the executable, so all offsets count from the executable's first byte. The commit moves the
// output onto the executable's name; the archive is only read.
#include <system_error>

#include "lmzip/engine/archive/lmzip.h"
#include "lmzip/engine/archive/sfx/sfx_config.h"
#include "lmzip/engine/archive/write/lmzip_run.h"
#include "lmzip/engine/platform/files.h"
#include "lmzip/engine/platform/source_files.h"
#include "lmzip/engine/platform/stream.h"
#include "lmzip/engine/platform/temp_file.h"

namespace lmzip::engine {

std::string TLMZip::SFXTargetName(const std::string& archive, bool withConfig) {
  if (withConfig && platform::hasExtension(archive, ".zip") &&
      platform::fileInfo(archive, true).kind == platform::FileKind::Regular) {
    return platform::changeExtension(archive, ".exe");
  }
  return platform::changeExtension(archive, ".EXE");
}

int TLMZip::MakeSFX(const std::string& stubFile) {
  return MakeSFXFile(stubFile, SFXTargetName(ZipName(), false), nullptr, 0);
}

int TLMZip::MakeSFXWithConfig(const std::string& stubFile, const std::string& archiveName, size_t blockLength,
                              const void* block) {
  SetZipName(archiveName);
  const int count = MakeSFXFile(stubFile, SFXTargetName(archiveName, true), block, blockLength);
  if (OnZipComplete) OnZipComplete(count);
  return count;
}

int TLMZip::MakeSFXFile(const std::string& stubFile, const std::string& target, const void* block, size_t blockLength) {
  const std::string& archive = ZipName();
  if (archive.find_first_not_of(" \t") == std::string::npos) throw EZipError("No archive name given");
  const platform::FileInfo archiveInfo = platform::fileInfo(archive, true);
  if (archiveInfo.kind != platform::FileKind::Regular) throw EZipError("Specified file does not exist: " + archive);
  const platform::FileInfo stubInfo = platform::fileInfo(stubFile, true);
  if (stubInfo.kind != platform::FileKind::Regular) {
    throw EZipError("Lumora zip component: " + stubFile + " not found.");
  }
  // Writing the executable onto the archive or the stub would destroy what it is made from.
  const platform::FileInfo targetInfo = platform::fileInfo(target, true);
  if (targetInfo.sameFile(archiveInfo)) throw EZipError("File is already an executable: " + archive);
  if (targetInfo.sameFile(stubInfo)) throw EZipError("The stub " + stubFile + " cannot be replaced by " + target);
  SFXRequest request{stubFile, {}, target};
  if (blockLength > 0) {
    if (!block) throw EZipError("No configuration block given for " + target);
    const auto* bytes = static_cast<const uint8_t*>(block);
    TSFXConfig config;
    std::string problem;
    if (!DecodeSFXConfig(bytes, blockLength, config, problem)) {
      throw EZipError("The configuration block for " + target + " is damaged: " + problem);
    }
    request.block.assign(bytes, bytes + blockLength);
  }
  FilesList.clear();
  return RunWrite(false, &request);
}

void TLMZip::Run::writeSFXPrefix() {
  std::unique_ptr<platform::TFileStream> stub;
  try {
    stub = std::make_unique<platform::TFileStream>(sfx->stubFile, platform::TFileStream::ReadOnly);
  } catch (const std::system_error& e) {
    throw EZipError("Cannot read the stub " + sfx->stubFile + ": " + e.code().message());
  }
  std::vector<uint8_t> piece(1 << 16);
  const uint64_t size = stub->Size();
  for (uint64_t done = 0; done < size;) {
    z.CheckCancel();
    const size_t n = stub->Read(piece.data(), piece.size());
    if (n == 0) throw EZipError("Cannot read the stub " + sfx->stubFile + ": it ended early");
    out->Write(piece.data(), n);
    done += n;
  }
  if (!sfx->block.empty()) out->Write(sfx->block.data(), sfx->block.size());
  checkOutput();
}

void TLMZip::Run::commitSFX() {
  // The executable may be run by whoever may read the archive; set-id and sticky bits are never
  // passed on to it.
  unsigned mode = platform::filePermissionsOr(z.ZipName()) & 0777;
  mode |= (mode & 0444) >> 2;
  try {
    out->MoveTo(sfx->target, mode);
  } catch (const std::system_error& e) {
    const std::string text = "Could not copy from " + out->Path() + " -> " + sfx->target;
    if (z.OnMessage) z.OnMessage(text, "Error");
    throw EZipError(text + " (" + e.what() + ")");
  }
  out.reset();
  count = written->Count();
}

}  // namespace lmzip::engine
