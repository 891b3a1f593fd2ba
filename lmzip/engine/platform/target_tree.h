// The extraction target on the file system. The target folder is opened once per run; every
// directory level below it is opened, and created when missing, relative to the level above it
// without following a symbolic link (openat/mkdirat with O_NOFOLLOW | O_DIRECTORY), and every file
// is created and renamed into place relative to its parent directory. So nothing is created or
// changed outside the target through a link below it, whoever made the link. The target folder
// itself may be a link: that is the user's choice (as is a folder chosen by an OnStartUnZip
// handler, opened with DirHandle::open).
//
// A folder that the run has to create in a folder that was there before is made under a hidden
// temporary name (".lmzip-" and 12 hex digits) and renamed to its own name when the run ends
// (publish()). Everything below it is new, seen by nobody while it is written: its files are
// created under their own names at once (one system call instead of a create and a link), and a
// file that fails is removed. Should the process die, what it was writing is inside the hidden
// folder, never under the name of an entry.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lmzip/engine/io/byte_io.h"

namespace lmzip::engine::platform {

// An open directory. Copies share one descriptor, closed with the last of them: the pending files
// of a directory keep it open without a descriptor each. Safe to copy and use from several threads.
class DirHandle {
 public:
  DirHandle() = default;

  // Opens a directory by its path, following links: for folders that the user or the application
  // chose. Invalid when it cannot be opened.
  static DirHandle open(const std::string& path);
  bool valid() const { return descriptor != nullptr; }

  // What is under `name` in this directory. A symbolic link is described itself, never followed.
  struct Entry {
    bool exists = false;
    bool directory = false;
    bool readOnly = false;     // the owner cannot write it (the DOS read-only attribute)
    uint32_t dosModified = 0;  // modification time as a DOS date-time
  };
  Entry entry(const std::string& name) const;
  // Gives the directory itself the stored attributes (see permissionsFromAttributes in
  // attributes.h).
  void applyAttributes(uint32_t externalAttributes, bool unixMode) const;
  // A folder made by this run below a hidden temporary name (see TargetTree): nothing is in it
  // but what the run put there.
  bool hidden() const { return descriptor && descriptor->hidden; }

 private:
  struct Descriptor {
    Descriptor(int fd, bool hidden) : fd(fd), hidden(hidden) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
    const bool hidden;
    // Whether the directory has no default ACL (which, not the creation mask, would decide the
    // mode of a file created in it): -1 not looked at yet, 0 it has one or may have, 1 none.
    mutable std::atomic<int> withoutDefaultAcl{-1};
  };
  // True when a file created here with `permissions` gets exactly them.
  bool createsWith(unsigned permissions) const;
  // Takes `fd` (an open directory, or -1 for an invalid handle).
  explicit DirHandle(int fd, bool hidden = false);
  int fd() const { return descriptor ? descriptor->fd : -1; }
  friend class TargetTree;
  friend class PendingFile;
  std::shared_ptr<const Descriptor> descriptor;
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
  // Publishes what publish() has not (a run left by an exception: its unfinished files are
  // removed by then, the finished ones are complete).
  ~TargetTree();
  TargetTree(const TargetTree&) = delete;
  TargetTree& operator=(const TargetTree&) = delete;

  // The directory `relDir` below the target: "" is the target itself, otherwise "/"-separated
  // components free of "." and ".." (a trailing "/" is allowed). Missing levels are created one by
  // one. On a failure `where` names the path below the target at which the walk stopped. The
  // returned handle stays valid until the next call; the last directory is kept, since the entries
  // of one directory usually follow each other.
  TargetStatus directory(const std::string& relDir, const DirHandle*& out, std::string& where);

  // What is under `leaf` in `dir`, the directory `relDir` returned by directory(). A folder of
  // the run still under its temporary name counts as there. In a hidden folder a name the run has
  // not used yet is known to be free without looking; asking claims it, so that a second entry of
  // the same name finds the first one's file.
  DirHandle::Entry entry(const DirHandle& dir, const std::string& relDir, const std::string& leaf);

  // Renames the run's new folders from their temporary names to their own. A name taken in the
  // meantime keeps the folder under its temporary name; the returned text says where (empty when
  // all went well).
  std::string publish();

 private:
  // Opens, or creates, the subdirectory `name` of `parent` (whose path below the target is
  // `path`); a new one in a folder that was there before is hidden.
  TargetStatus subdirectory(const DirHandle& parent, const std::string& name, const std::string& path, DirHandle& out);
  DirHandle root;
  std::string lastDir;
  DirHandle last;
  struct Staged {
    DirHandle parent;
    std::string name;
    std::string temp;
  };
  std::vector<Staged> staged;                           // to rename by publish()
  std::unordered_map<std::string, DirHandle> stagedAt;  // their paths below the target
  // The paths in hidden folders the run has used, by their hashes: two paths of one hash only
  // make the second one looked at.
  std::unordered_set<size_t> used;
  bool use(const std::string& path) { return used.insert(std::hash<std::string>()(path)).second; }
};

// A file written without a name (O_TMPFILE), or under a private temporary name, in its directory
// and put in place under its name there by commit(); destroyed without commit, it removes itself.
// In a hidden folder of the run (DirHandle::hidden) a new file is written under its name at once
// (O_CREAT | O_EXCL | O_NOFOLLOW: a name someone else took meanwhile is refused, never written
// through), and removed unless committed.
// A temporary name is created with O_EXCL | O_NOFOLLOW in the directory's descriptor, and an
// existing file or symbolic link under the name is replaced atomically (the name shows the old or
// the new file, never a part), never written through. One PendingFile belongs to one thread at a time; different ones
// may be used on different threads, also in the same directory.
class PendingFile : public ByteSink {
 public:
  // `permissions`: the file's final permission bits. `replacing`: something is under the name now
  // (the caller looked), so commit() swaps the new file in and removes the old one; a plain rename
  // over an existing file makes ext4 (auto_da_alloc) start writing the new file out at once, which
  // over a tree already on disk costs milliseconds per file. Either way the result is the same.
  // Throws std::system_error naming `name` when the file cannot be created.
  PendingFile(const DirHandle& dir, const std::string& name, unsigned permissions, bool replacing);
  ~PendingFile() override;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool write(const uint8_t* data, size_t size) override;
  // Ends the writing: the final permissions (a named file is created 0600, so that nobody else
  // opens it while it is written; an unnamed one is created with them when the creation mask and
  // the directory give them unchanged), then the data to disk when asked. False on failure.
  bool finish(bool flushToDisk);
  // The date goes onto the open file, so that it reaches it and nothing else.
  void setTime(std::time_t modified);
  // Closes the file and puts it in place under its name; false on failure (the temporary file is
  // removed, whatever was under the name stays).
  bool commit();
  void discard();

 private:
  // NotMade: nothing is there any more, or the file system has no exchange; a rename follows.
  enum class Swap { Made, NotMade, DirectoryThere };
  Swap swapIntoPlace();
  // Gives the unnamed file the name `as` in the directory.
  bool linkUnnamed(const char* as);
  DirHandle dir;
  std::string name;
  std::string temp;    // empty while the file is unnamed (O_TMPFILE) or under its own name
  bool named = false;  // created under its own name, in a hidden folder
  unsigned permissions;
  bool replacing;
  bool permissionsSet = false;  // the file was created with its final permissions
  int fd = -1;
  bool done = false;
};

}  // namespace lmzip::engine::platform
