// Stored names of new entries (see stored_name.h).
#include "lmzip/engine/archive/write/stored_name.h"

#include <vector>

namespace lmzip::engine {

namespace {

// The components of `text` split at "/" and "\", without empty, "." and ".." ones.
std::vector<std::string> safeComponents(const std::string& text) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t next = text.find_first_of("/\\", pos);
    if (next == std::string::npos) next = text.size();
    std::string part = text.substr(pos, next - pos);
    if (!part.empty() && part != "." && part != "..") parts.push_back(std::move(part));
    pos = next + 1;
  }
  return parts;
}

}  // namespace

std::string lexicallyNormal(const std::string& path) {
  std::string out = !path.empty() && path[0] == '/' ? "/" : "";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    const std::string part = path.substr(pos, next - pos);
    if (!part.empty() && part != ".") {
      if (!out.empty() && out.back() != '/') out += '/';
      out += part;
    }
    pos = next + 1;
  }
  return out;
}

std::string storedNameFor(const std::string& path, bool directory, const StoredNameRule& rule) {
  const std::string normal = lexicallyNormal(path);
  std::string dir, name;
  if (directory) {
    dir = normal;
  } else {
    const size_t slash = normal.rfind('/');
    dir = slash == std::string::npos ? "" : normal.substr(0, slash + 1);
    name = slash == std::string::npos ? normal : normal.substr(slash + 1);
  }
  if (!rule.storePaths) {
    dir.clear();
  } else if (rule.relativePaths) {
    const std::string root = lexicallyNormal(rule.rootDir);
    if (!root.empty()) {
      const std::string prefix = root == "/" ? root : root + "/";
      if (dir == root || dir == prefix)
        dir.clear();
      else if (dir.compare(0, prefix.size(), prefix) == 0)
        dir = dir.substr(prefix.size());
    }
  }
  std::string stored;
  for (const auto& part : safeComponents(dir)) stored += part + "/";
  if (directory) return stored;
  const std::vector<std::string> nameParts = safeComponents(name);
  if (nameParts.empty()) return std::string();
  for (size_t i = 0; i < nameParts.size(); ++i) stored += (i ? "/" : "") + nameParts[i];
  return stored;
}

}  // namespace lmzip::engine
