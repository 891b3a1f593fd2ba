// Shared helpers of the lmzip tests (see test_data.h).
#include "support/test_data.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace lmzip::testing {

Bytes sampleData(const std::string& kind, size_t size, uint32_t seed) {
  Bytes out(size);
  std::mt19937 rng(seed);
  if (kind == "random") {
    for (auto& b : out) b = static_cast<uint8_t>(rng());
  } else if (kind == "text") {
    static const char* words[] = {"archive ", "entry ", "the ",    "window ",   "of ",  "deflate\n",
                                  "Huffman ", "code ",  "length ", "distance ", "zip ", "file, "};
    size_t i = 0;
    while (i < size) {
      const char* w = words[rng() % 12];
      for (; *w && i < size; ++w) out[i++] = static_cast<uint8_t>(*w);
    }
  } else if (kind == "binary") {
    for (size_t i = 0; i < size; ++i)
      out[i] = static_cast<uint8_t>((i * 7 + (rng() % 4)) & (i % 256 < 64 ? 0x0F : 0xFF));
  }  // "zeros": already zero
  return out;
}

Bytes zlibDeflateRaw(const Bytes& data, int level) {
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  Bytes out(deflateBound(&zs, data.size()) + 16);
  zs.next_in = const_cast<uint8_t*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(zs.total_out);
  return out;
}

Bytes readFileBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path.string());
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::filesystem::path& path, const Bytes& data) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

void writeFileText(const std::filesystem::path& path, const std::string& text) {
  writeFileBytes(path, Bytes(text.begin(), text.end()));
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/lmzip-test-XXXXXX";
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  dir = templ;
}

std::set<std::string> namesBelow(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::set<std::string> names;
  if (!fs::exists(root)) return names;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory() && !it->is_symlink()) rel += "/";
    names.insert(rel);
  }
  return names;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restore write permission first so read-only test files can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_symlink())
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ec);
  }
  std::filesystem::remove_all(dir, ec);
}

namespace {

// Starts argv in a session of its own, without a controlling terminal (a program that asks on the
// terminal, for a password, must not wait for the person running the tests), in `cwd`, with
// stdin from `input` and stdout and stderr on the given descriptors. Returns the child's pid.
pid_t spawn(const std::vector<std::string>& argv, const std::filesystem::path& cwd, const std::filesystem::path& input,
            int outFd, int errFd, int closeFd) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
  dup2(outFd, 1);
  dup2(errFd, 2);
  close(closeFd);
  const int in = open(input.c_str(), O_RDONLY);
  if (in >= 0) dup2(in, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

std::string readAll(int fd) {
  std::string text;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  return text;
}

int exitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& cwd, std::string* output) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  const pid_t pid = spawn(argv, cwd, "/dev/null", pipefd[1], pipefd[1], pipefd[0]);
  close(pipefd[1]);
  const std::string text = readAll(pipefd[0]);
  close(pipefd[0]);
  if (output) *output = text;
  return exitStatus(pid);
}

ProgramRun runWithStreams(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                          const std::filesystem::path& input) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return {-1, {}, {}};
  // stderr into a file, so that neither stream can fill up while the other is read.
  char errName[] = "/tmp/lmzip-stderr.XXXXXX";
  const int errFd = mkstemp(errName);
  if (errFd < 0) return {-1, {}, {}};
  unlink(errName);
  const pid_t pid = spawn(argv, cwd, input, pipefd[1], errFd, pipefd[0]);
  close(pipefd[1]);
  ProgramRun run;
  run.out = readAll(pipefd[0]);
  close(pipefd[0]);
  run.status = exitStatus(pid);
  lseek(errFd, 0, SEEK_SET);
  run.err = readAll(errFd);
  close(errFd);
  return run;
}

}  // namespace lmzip::testing
