// lmzip-cli's private temporary folder (private_folder.h).
#include "lmzip/cli/private_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lmzip::cli {

PrivateFolder::PrivateFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string parent = tmp && *tmp ? tmp : "/tmp";
  std::string pattern = parent + "/lmzip-cli.XXXXXX";
  // mkdtemp replaces the six X's inside pattern itself, so afterwards the string is the real
  // folder's path.
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("cannot make a temporary folder in " + parent + ": " + std::strerror(errno));
  }
  path = pattern;
}

PrivateFolder::~PrivateFolder() {
  // The files go first because rmdir removes only an empty folder. A name handed out but never
  // created makes unlink fail, which is ignored.
  for (const auto& f : files) unlink(f.c_str());
  rmdir(path.c_str());
}

std::string PrivateFolder::file(const std::string& name) {
  files.push_back(path + "/" + name);
  return files.back();
}

}  // namespace lmzip::cli
