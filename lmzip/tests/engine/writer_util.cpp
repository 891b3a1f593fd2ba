// Writer test fixture (see writer_util.h).
#include "engine/writer_util.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "lmzip/engine/archive/lmunzip.h"

namespace lmzip::testing {

namespace fs = std::filesystem;

WriterTest::WriterTest() {
  archivePath = tmp / "a.zip";
  zip.SetZipName(archivePath.string());
  zip.TempPath = (tmp / "temp").string();
  fs::create_directories(tmp / "temp");
  // The handler captures this and appends to skips, so it works only while the fixture is alive.
  // The skip code and the bool reference go unused, which leaves the engine's preset answer as it
  // is.
  zip.OnSkippingFile = [this](engine::TSkipReason reason, const std::string& name, int, bool&) {
    skips.emplace_back(reason, name);
  };
}

std::string WriterTest::file(const std::string& rel, const std::string& text, std::time_t mtime) {
  return file(rel, Bytes(text.begin(), text.end()), mtime);
}

std::string WriterTest::file(const std::string& rel, const Bytes& data, std::time_t mtime) {
  const fs::path p = tmp / rel;
  fs::create_directories(p.parent_path());
  writeFileBytes(p, data);
  // An mtime of 0 means "leave the time the write gave the file", so the epoch itself cannot be
  // asked for here.
  if (mtime) setTime(p.string(), mtime);
  return p.string();
}

void WriterTest::setTime(const std::string& path, std::time_t mtime) {
  struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  // Both access and modification time are set. With AT_SYMLINK_NOFOLLOW a symbolic link gets the
  // time itself, not the file it points to.
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::vector<std::string> WriterTest::names() const {
  engine::TLMUnZip reader;
  reader.SetZipName(archivePath.string());
  reader.ReadZip();
  std::vector<std::string> out;
  for (int i = 0; i < reader.Count(); ++i) out.push_back(reader.Entry(i).FullName());
  return out;
}

std::map<std::string, std::string> WriterTest::contents(const std::string& password) {
  // A new folder per call keeps a second extraction apart from the first. With OverwriteMode
  // Never, files left by an earlier call could otherwise stand in for the new ones.
  const fs::path out = tmp / ("extracted" + std::to_string(++extractions));
  engine::TLMUnZip reader;
  reader.SetZipName(archivePath.string());
  reader.Password = password;
  reader.ReadZip();
  for (int i = 0; i < reader.Count(); ++i) {
    std::string problem;
    EXPECT_TRUE(reader.TestEntry(i, problem)) << reader.Entry(i).FullName() << ": " << problem;
  }
  reader.SetDestDir(out.string());
  reader.RecreateDirs = true;
  reader.DoAll = true;
  reader.OverwriteMode = engine::TUZOverwriteMode::Never;
  EXPECT_EQ(reader.UnZip(), reader.Count());
  std::map<std::string, std::string> result;
  for (int i = 0; i < reader.Count(); ++i) {
    const std::string name = reader.Entry(i).FullName();
    // Directory entries have no file to read back, so they are recorded before readFileBytes is
    // reached. back() needs a name that is not empty.
    if (name.back() == '/') {
      result[name] = "";
      continue;
    }
    const Bytes b = readFileBytes(out / name);
    result[name] = std::string(b.begin(), b.end());
  }
  return result;
}

std::vector<std::string> tempFiles(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind("LMZ", 0) == 0) out.push_back(e.path().string());
  }
  return out;
}

int WriterTest::add(const std::vector<std::string>& items) {
  zip.FilesList = items;
  return zip.Zip();
}

namespace {
// Runs `body` in a child process after `prepare`; the child's exit status, or -1.
int exitStatusOfChild(const std::function<void()>& prepare, const std::function<int()>& body) {
  // The child works on a copy of the fixture: changes that body makes to objects or gtest results
  // do not reach the parent, only files on disk and the exit status do.
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    prepare();
    // Stays 99 when body throws, so callers should keep 99 out of their own results.
    int status = 99;
    try {
      status = body();
    } catch (...) {
    }
    // _exit ends the child here without unwinding into the test runner, so the fixture's
    // destructors and the exit handlers run only in the parent.
    _exit(status);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

int exitStatusWithFileSizeLimit(uint64_t limit, const std::function<int()>& body) {
  return exitStatusOfChild(
      [limit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
      },
      body);
}

int exitStatusHonouringPermissions(const std::function<int()>& body) {
  return exitStatusOfChild(
      [] {
        // Root passes permission checks through these capabilities: the child drops them.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (syscall(SYS_capget, &header, data) != 0) return;
        // The three capabilities have numbers below 32, so they sit in the first of the two data
        // words. Clearing the effective set is enough, as that is what the kernel checks.
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &header, data);
      },
      body);
}

void countingRandom(uint8_t* buffer, size_t size) {
  // The cast wraps: index 254 gives 255, index 255 gives 0, and then the count starts again at 1.
  for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(i + 1);
}

}  // namespace lmzip::testing
