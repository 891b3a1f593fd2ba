// File attributes as an archive keeps them: the DOS attribute byte (the low byte of an entry's
// external attributes) and, for entries from a Unix host, the Unix mode (its high 16 bits).
// This layer derives both from a file and turns them back into permission bits.
#pragma once

#include <cstdint>
#include <string>

namespace lmzip::engine::platform {

constexpr uint32_t kDosAttrReadOnly = 0x01;
constexpr uint32_t kDosAttrHidden = 0x02;
constexpr uint32_t kDosAttrSystem = 0x04;
constexpr uint32_t kDosAttrDirectory = 0x10;
constexpr uint32_t kDosAttrArchive = 0x20;

// The DOS attributes of a file with mode `mode` (st_mode) and name `name`: 0x20 archive always,
// 0x10 for a directory, 0x01 read-only when the owner cannot write it, 0x02 hidden for a name
// beginning with ".".
uint32_t dosAttributes(uint32_t mode, const std::string& name);

// The permission bits that stored attributes give a file or directory: with `unixMode` (an entry
// from a Unix host) those of the high 16 bits of the external attributes, set-id and sticky bits
// dropped, when there are any; otherwise the usual ones, where the DOS read-only bit clears the
// write permissions. A directory always keeps the owner's rwx, so that it can still be filled.
unsigned permissionsFromAttributes(uint32_t externalAttributes, bool unixMode, bool directory);
// The usual permissions of a new file (0666 less the process's file creation mask).
unsigned defaultFilePermissions();
// The process's file creation mask (umask).
unsigned creationMask();

}  // namespace lmzip::engine::platform
