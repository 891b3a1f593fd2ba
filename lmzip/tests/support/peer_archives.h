// The archives written by other zip programs that the engine tests read. The few that no program
// on the machine can write (legacy methods) are stored under lmzip/tests/data; every other one is
// written on first use by the peer itself (Info-ZIP zip, 7zz, Python's zipfile).
#pragma once

#include <filesystem>
#include <string>

namespace lmzip::testing {

// The path of the peer archive `name` (e.g. "Zip.shrink.zip", "zipcrypto.zip"). Made archives live
// in a temporary folder of this process, made once each. Throws with the peer's output when the
// peer fails, or when no archive of that name is known.
std::filesystem::path peerArchive(const std::string& name);

}  // namespace lmzip::testing
