// The names of a multi-volume set's files. Ours: the archive's extension replaced by the volume's
// number, NAME.001, NAME.002, ... Info-ZIP's (`zip -s`): NAME.z01, NAME.z02, ... and the last
// volume, which holds the end record, NAME.zip itself.
#pragma once

#include <string>

namespace lmzip::engine {

// Volume `number` (counting from 1) of the set whose archive is `zipName`, in our numbering.
std::string numberedVolumeName(const std::string& zipName, size_t number);

// Whether `path` names one of our numbered volumes ("set.001"): its extension is all digits,
// three or more.
bool isNumberedVolume(const std::string& path);

// Volume `number` (counting from 1, below the last one) of the Info-ZIP set whose last volume is
// `zipName`: NAME.z01 ... NAME.z99, then NAME.z100 and on, as zip names them.
std::string infoZipVolumeName(const std::string& zipName, size_t number);

// True when `zipName`, the last of `volumes` volumes, ends an Info-ZIP set: NAME.001 does not lie
// beside it, and one of NAME.z01 ... of the set's other volumes does (so that a missing volume is
// named in the set's own naming).
bool isInfoZipSet(const std::string& zipName, size_t volumes);

}  // namespace lmzip::engine
