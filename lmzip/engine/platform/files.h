// File-system layer of the engine, by path: joining and splitting paths, directories, file stamps,
// safe relative directories. Attributes: attributes.h. Writing below the extraction
// target goes through target_tree.h instead.
#pragma once

#include <cstdint>
#include <string>

namespace lmzip::engine::platform {

std::string joinPath(const std::string& dir, const std::string& name);
std::string parentPath(const std::string& path);
// `path` with the extension of its last component replaced by `ext` (".exe"), or `ext` appended
// when it has none.
std::string changeExtension(const std::string& path, const std::string& ext);
// True when `path` ends in `ext`, compared case-insensitively (".zip" matches "A.ZIP").
bool hasExtension(const std::string& path, const std::string& ext);

bool isDirectory(const std::string& path);
// Modification time and size of a file; false when it cannot be read.
bool fileStamp(const std::string& path, int64_t& mtimeNs, uint64_t& size);

// Creates a directory and its parents, following links (for folders the user chose). False on
// failure.
bool makeDirectories(const std::string& path);

// Reduces a stored directory to safe relative components: "/" and "\" separate, empty, "." and
// ".." components are dropped (so a leading "/" goes too). The result is "" or ends in "/".
std::string sanitizeRelativeDir(const std::string& dir);

}  // namespace lmzip::engine::platform
