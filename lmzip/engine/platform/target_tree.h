// The extraction target on the file system. The target folder is opened once per run; every
// directory level below it is opened, and created when missing, relative to the level above it
// without following a symbolic link (openat/mkdirat with O_NOFOLLOW | O_DIRECTORY), and every file
// is created and renamed into place relative to its parent directory. So nothing is created or
// changed outside the target through a link below it, whoever made the link. The target folder
// itself may be a link: that is the user's choice (as is a folder chosen by an OnStartUnZip
// handler, opened with DirHandle::open).
#pragma once

#include <cstdint>
#include <string>

#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine::platform {

// An open directory; owns its descriptor. Move-only.
class DirHandle {
 public:
  DirHandle() = default;
  ~DirHandle();
  DirHandle(DirHandle&& other) noexcept;
  DirHandle& operator=(DirHandle&& other) noexcept;
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;

  // Opens a directory by its path, following links: for folders that the user or the application
  // chose. Invalid when it cannot be opened.
  static DirHandle open(const std::string& path);
  bool valid() const { return fd >= 0; }

  // What is under `name` in this directory. A symbolic link is described itself, never followed.
  struct Entry {
    bool exists = false;
    bool directory = false;
    bool readOnly = false;      // the owner cannot write it (the DOS read-only attribute)
    uint32_t dosModified = 0;   // modification time as a DOS date-time
  };
  Entry entry(const std::string& name) const;
  // Gives the directory itself the stored attributes (see permissionsFromAttributes in
  // attributes.h).
  void applyAttributes(uint32_t externalAttributes, bool unixMode) const;

 private:
  explicit DirHandle(int fd) : fd(fd) {}
  friend class TargetTree;
  friend class PendingFile;
  int fd = -1;
};

enum class TargetStatus {
  Ok,
  MeetsLink,      // a component is a symbolic link: refused
  NotADirectory,  // a component exists and is no directory
  Failed,         // it could not be created or opened
};

class TargetTree {
 public:
  // Opens the existing target folder; throws std::system_error naming it.
  explicit TargetTree(const std::string& root);

  // The directory `relDir` below the target: "" is the target itself, otherwise "/"-separated
  // components free of "." and ".." (a trailing "/" is allowed). Missing levels are created one by
  // one. On a failure `where` names the path below the target at which the walk stopped. The
  // returned handle stays valid until the next call; the last directory is kept, since the entries
  // of one directory usually follow each other.
  TargetStatus directory(const std::string& relDir, const DirHandle*& out, std::string& where);

 private:
  DirHandle root;
  std::string lastDir;
  DirHandle last;
};

// A file written under a private temporary name in its directory and renamed onto its name there
// by commit(); destroyed without commit, it removes itself. The temporary file is created with
// O_EXCL | O_NOFOLLOW, and an existing file or symbolic link under the name is replaced by the
// rename, never written through.
class PendingFile : public ByteSink {
 public:
  // Throws std::system_error naming `name` when the file cannot be created.
  PendingFile(const DirHandle& dir, const std::string& name);
  ~PendingFile() override;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool write(const uint8_t* data, size_t size) override;
  // Ends the writing: the usual permissions, then the data to disk when asked. False on failure.
  bool finish(bool flushToDisk);
  // The date and the stored attributes go onto the open file, so that they reach it and nothing else.
  void setDosTime(uint32_t dosDateTime);
  void applyAttributes(uint32_t externalAttributes, bool unixMode);
  // Closes the file and renames it onto its name; false on failure (the temporary file is removed).
  bool commit();
  void discard();

 private:
  int dirFd = -1;  // a duplicate of the directory's descriptor
  std::string name;
  std::string temp;
  int fd = -1;
  bool done = false;
};

}  // namespace lmzip::engine::platform
