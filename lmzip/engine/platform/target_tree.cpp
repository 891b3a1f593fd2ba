// POSIX implementation of the extraction target (see target_tree.h): directory descriptors,
// openat/mkdirat without following links, files created and renamed relative to their directory.
#include "lmzip/engine/platform/target_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <random>
#include <system_error>
#include <utility>

#include "lmzip/engine/platform/attributes.h"
#include "lmzip/engine/platform/dos_time.h"
#include "lmzip/engine/platform/files.h"

namespace lmzip::engine::platform {

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the subdirectory `name` of `parent` without following a link; Failed with `missing` set
// when nothing is under the name.
TargetStatus openExisting(int parent, const std::string& name, int& fd, bool& missing) {
  missing = false;
  fd = openat(parent, name.c_str(), kDirFlags);
  if (fd >= 0) return TargetStatus::Ok;
  struct stat st;
  if (fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    missing = errno == ENOENT;
    return TargetStatus::Failed;
  }
  if (S_ISLNK(st.st_mode)) return TargetStatus::MeetsLink;
  if (!S_ISDIR(st.st_mode)) return TargetStatus::NotADirectory;
  return TargetStatus::Failed;  // a directory we may not open
}

// Finds a free temporary name for `attempt` (which fails with EEXIST on a taken name) and keeps it
// in `chosen`; false when none is found or `attempt` fails otherwise.
bool withTemporaryName(const std::function<bool(const char*)>& attempt, std::string& chosen) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  for (int tries = 0; tries < 100; ++tries) {
    char tempName[32];
    std::snprintf(tempName, sizeof tempName, ".lmzip-%012llx",
                  static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
    if (attempt(tempName)) {
      chosen = tempName;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DirHandle

DirHandle::Descriptor::~Descriptor() { ::close(fd); }

DirHandle::DirHandle(int fd, bool hidden) {
  if (fd >= 0) descriptor = std::make_shared<const Descriptor>(fd, hidden);
}

bool DirHandle::createsWith(unsigned permissions) const {
  if ((permissions & ~0777u) != 0 || (permissions & creationMask()) != 0) return false;
  int without = descriptor->withoutDefaultAcl.load(std::memory_order_relaxed);
  if (without < 0) {
    const bool none =
        fgetxattr(fd(), "system.posix_acl_default", nullptr, 0) < 0 && (errno == ENODATA || errno == ENOTSUP);
    without = none ? 1 : 0;
    descriptor->withoutDefaultAcl.store(without, std::memory_order_relaxed);
  }
  return without == 1;
}

DirHandle DirHandle::open(const std::string& path) {
  return DirHandle(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

DirHandle::Entry DirHandle::entry(const std::string& name) const {
  Entry e;
  struct stat st;
  if (fstatat(fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return e;
  e.exists = true;
  e.directory = S_ISDIR(st.st_mode);
  e.readOnly = !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR);
  e.dosModified = timeToDos(st.st_mtime);
  return e;
}

void DirHandle::applyAttributes(uint32_t externalAttributes, bool unixMode) const {
  fchmod(fd(), permissionsFromAttributes(externalAttributes, unixMode, true));
}

// ---------------------------------------------------------------------------------------------
// TargetTree

TargetTree::TargetTree(const std::string& path) : root(DirHandle::open(path)) {
  if (!root.valid()) throw std::system_error(errno, std::generic_category(), path);
}

TargetTree::~TargetTree() { publish(); }

TargetStatus TargetTree::subdirectory(const DirHandle& parent, const std::string& name, const std::string& path,
                                      DirHandle& out) {
  if (const auto it = stagedAt.find(path); it != stagedAt.end()) {
    out = it->second;
    return TargetStatus::Ok;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = -1;
    bool missing;
    const TargetStatus status = openExisting(parent.fd(), name, fd, missing);
    if (status == TargetStatus::Ok) {
      out = DirHandle(fd, parent.hidden());
      return status;
    }
    if (!missing) return status;
    if (parent.hidden()) {
      use(path);
      // EEXIST: someone else was quicker; open what is there now.
      if (mkdirat(parent.fd(), name.c_str(), 0777) != 0 && errno != EEXIST) return TargetStatus::Failed;
      continue;
    }
    std::string temp;
    if (!withTemporaryName([&](const char* tempName) { return mkdirat(parent.fd(), tempName, 0777) == 0; }, temp)) {
      return TargetStatus::Failed;
    }
    fd = openat(parent.fd(), temp.c_str(), kDirFlags);
    if (fd < 0) {
      unlinkat(parent.fd(), temp.c_str(), AT_REMOVEDIR);
      return TargetStatus::Failed;
    }
    out = DirHandle(fd, true);
    staged.push_back({parent, name, temp});
    stagedAt.emplace(path, out);
    return TargetStatus::Ok;
  }
  return TargetStatus::Failed;
}

TargetStatus TargetTree::directory(const std::string& relDir, const DirHandle*& out, std::string& where) {
  if (relDir.empty()) {
    out = &root;
    return TargetStatus::Ok;
  }
  if (last.valid() && relDir == lastDir) {
    out = &last;
    return TargetStatus::Ok;
  }
  last = DirHandle();
  lastDir.clear();
  DirHandle current = root;
  size_t pos = 0;
  while (pos < relDir.size()) {
    size_t next = relDir.find('/', pos);
    if (next == std::string::npos) next = relDir.size();
    DirHandle sub;
    const TargetStatus status = subdirectory(current, relDir.substr(pos, next - pos), relDir.substr(0, next), sub);
    if (status != TargetStatus::Ok) {
      where = relDir.substr(0, next);
      return status;
    }
    current = std::move(sub);
    pos = next + 1;
  }
  last = std::move(current);
  lastDir = relDir;
  out = &last;
  return TargetStatus::Ok;
}

DirHandle::Entry TargetTree::entry(const DirHandle& dir, const std::string& relDir, const std::string& leaf) {
  std::string path = relDir;
  if (!path.empty() && path.back() != '/') path += '/';
  path += leaf;
  if (dir.hidden() && use(path)) return {};
  DirHandle::Entry e = dir.entry(leaf);
  if (!e.exists && stagedAt.count(path) != 0) {
    e.exists = true;
    e.directory = true;
  }
  return e;
}

std::string TargetTree::publish() {
  std::string failed;
  for (const Staged& s : staged) {
    const int parent = s.parent.fd();
    if (renameat2(parent, s.temp.c_str(), parent, s.name.c_str(), RENAME_NOREPLACE) == 0) continue;
    // A file system without RENAME_NOREPLACE: a plain rename, onto a name that is still free.
    struct stat st;
    if (errno == EINVAL && fstatat(parent, s.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
        renameat(parent, s.temp.c_str(), parent, s.name.c_str()) == 0) {
      continue;
    }
    failed += (failed.empty() ? "" : "; ") + s.name + " is in " + s.temp;
  }
  staged.clear();
  stagedAt.clear();
  used.clear();
  last = DirHandle();
  lastDir.clear();
  return failed;
}

// ---------------------------------------------------------------------------------------------
// PendingFile

namespace {

// Whether an unnamed file (O_TMPFILE) can be given a name here: linkat reaches it through
// /proc/self/fd, which a chroot or a container may lack. Looked at once.
bool unnamedFilesLinkable() {
  static const bool linkable = access("/proc/self/fd", X_OK) == 0;
  return linkable;
}

}  // namespace

PendingFile::PendingFile(const DirHandle& dir, const std::string& name, unsigned permissions, bool replacing)
    : dir(dir), name(name), permissions(permissions), replacing(replacing) {
  if (!replacing && dir.hidden()) {
    permissionsSet = dir.createsWith(permissions);
    fd = openat(dir.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                permissionsSet ? permissions : 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), name);
    named = true;
    return;
  }
  // A new name gets an unnamed file, linked under it by commit(): one change of the directory per
  // file instead of two (a create and a rename), and nothing left behind if the process dies.
  // File systems without O_TMPFILE, and names to replace, get a temporary name.
  if (!replacing && unnamedFilesLinkable()) {
    permissionsSet = dir.createsWith(permissions);
    fd = openat(dir.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, permissionsSet ? permissions : 0600);
    if (fd >= 0) return;
    permissionsSet = false;
  }
  if (!withTemporaryName(
          [this](const char* tempName) {
            fd = openat(this->dir.fd(), tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            return fd >= 0;
          },
          temp)) {
    throw std::system_error(errno, std::generic_category(), name);
  }
}

bool PendingFile::linkUnnamed(const char* as) {
  char path[40];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, path, dir.fd(), as, AT_SYMLINK_FOLLOW) == 0;
}

PendingFile::~PendingFile() {
  if (!done) discard();
}

bool PendingFile::write(const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool PendingFile::finish(bool flushToDisk) {
  if (!permissionsSet) fchmod(fd, permissions);
  return !flushToDisk || fsync(fd) == 0;
}

void PendingFile::setTime(std::time_t modified) {
  struct timespec times[2];
  times[0].tv_sec = modified;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  futimens(fd, times);
}

// The new file takes the name's place in one step (RENAME_EXCHANGE), and what was there, now under
// the temporary name, is removed. A directory put under the name since the caller looked is
// swapped back.
PendingFile::Swap PendingFile::swapIntoPlace() {
  if (renameat2(dir.fd(), temp.c_str(), dir.fd(), name.c_str(), RENAME_EXCHANGE) != 0) return Swap::NotMade;
  if (unlinkat(dir.fd(), temp.c_str(), 0) != 0 && errno == EISDIR) {
    renameat2(dir.fd(), temp.c_str(), dir.fd(), name.c_str(), RENAME_EXCHANGE);
    return Swap::DirectoryThere;
  }
  return Swap::Made;
}

bool PendingFile::commit() {
  if (named) {
    done = true;
    const bool closed = ::close(fd) == 0;
    fd = -1;
    if (!closed) unlinkat(dir.fd(), name.c_str(), 0);  // the data may not have reached it
    return closed;
  }
  if (temp.empty()) {  // unnamed
    if (linkUnnamed(name.c_str())) {
      done = true;
      if (::close(fd) == 0) {
        fd = -1;
        return true;
      }
      fd = -1;
      unlinkat(dir.fd(), name.c_str(), 0);  // ours, just linked: the data may not have reached it
      return false;
    }
    // Something was put under the name since the caller looked: it is replaced like a file that
    // was there, through a temporary name.
    if (errno != EEXIST || !withTemporaryName([this](const char* tempName) { return linkUnnamed(tempName); }, temp)) {
      discard();
      return false;
    }
    replacing = true;
  }
  const bool closed = ::close(fd) == 0;
  fd = -1;
  bool placed = false;
  if (closed) {
    const Swap swap = replacing ? swapIntoPlace() : Swap::NotMade;
    placed =
        swap == Swap::Made || (swap == Swap::NotMade && renameat(dir.fd(), temp.c_str(), dir.fd(), name.c_str()) == 0);
  }
  if (!placed) {
    discard();
    return false;
  }
  done = true;
  return true;
}

void PendingFile::discard() {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  // An unnamed file is gone with its descriptor.
  if (!done && (named || !temp.empty())) unlinkat(dir.fd(), (named ? name : temp).c_str(), 0);
  done = true;
}

}  // namespace lmzip::engine::platform
