// A private temporary folder (mkdtemp in $TMPDIR, else /tmp) for the files lmzip-cli makes on
// the way (the copy of standard input for the path - of add), removed with them
// when it goes, also after a failure or an interrupt.
#pragma once

#include <string>
#include <vector>

namespace lmzip::cli {

class PrivateFolder {
 public:
  // Throws std::runtime_error naming the folder it could not make.
  PrivateFolder();
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  // The path of the file `name` in the folder, removed with it.
  std::string file(const std::string& name);

 private:
  std::string path;
  std::vector<std::string> files;
};

}  // namespace lmzip::cli
