// Benchmark: journal reads from the real simulator, the library against a bare client doing the
// same block exchange (the frame, then ACK after each block and ETX after the last), logs off.
//   1. a selling day of 100 receipts read back in every output form over TCP;
//   2. the same day's journal over the simulator's pseudo-terminal paced at 115,200 baud
//      (kasolink-sim --baud): the share of the line's byte rate the read reaches;
//   3. a journal of about 4 MB over TCP in the buffer, result-object and file forms, with the
//      peak memory each form adds, measured in a fresh process of this program (the peak resident
//      set, VmHWM, before and after the one read).
// Times are the best of several runs, the two sides taking turns, because the machine may be
// shared. Prints the figures and their ratios (library / bare).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "kasolink.h"
#include "protocol/frame_format.h"
#include "sim_process.h"

extern char** environ;

namespace {

using namespace kasolink::protocol;
using Clock = std::chrono::steady_clock;

constexpr size_t kBigJournalBytes = size_t{4} << 20;
constexpr int kLineBaud = 115200;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "bench_kasolink_journal: %s\n", what.c_str());
  std::exit(1);
}

void check(int rc, const char* what) {
  if (rc != 0) die(std::string(what) + " returned " + std::to_string(rc));
}

// 1C 01 <command> { field 00 }* 04
std::string frame(uint8_t command, std::initializer_list<std::string> fields = {}) {
  std::string f{static_cast<char>(kFrameStart), '\x01', static_cast<char>(command)};
  for (const std::string& field : fields) f += field + '\0';
  return f + static_cast<char>(kEot);
}

// The bare client: a byte stream (a socket or a terminal), a buffered reader, the frame and its
// check byte in one write, no retries, no logs, no conversion.
class BareClient {
 public:
  explicit BareClient(int fd) : fd(fd) {}
  ~BareClient() { ::close(fd); }

  size_t query(const std::string& f) {
    std::string out = f;
    out.push_back(static_cast<char>(checkByte(reinterpret_cast<const uint8_t*>(f.data()), f.size())));
    put(out.data(), out.size());
    size_t size = 0;
    uint8_t first = next();
    if (first == kEot) return 0;
    for (;; first = next()) {
      if (first != kBlockStart) die("bare client: no block");
      const uint8_t length = next();
      uint8_t check = kBlockStart ^ length;
      for (int i = 0; i <= length; ++i) check ^= next();
      const uint8_t terminator = next();
      if ((check ^ terminator) != next()) die("bare client: bad check byte");
      size += size_t{length} + 1;
      const char reply = static_cast<char>(terminator == kEtb ? kAck : kEtx);
      put(&reply, 1);
      if (terminator == kEtx) return size;
    }
  }

 private:
  void put(const char* data, size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n <= 0) die("bare client: write");
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  uint8_t next() {
    if (pos == avail) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) die("bare client: read");
      avail = static_cast<size_t>(n);
      pos = 0;
    }
    return buffer[pos++];
  }

  int fd;
  uint8_t buffer[65536];
  size_t avail = 0, pos = 0;
};

int connectTcp(const std::string& address) {
  const size_t colon = address.rfind(':');
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(colon + 1))));
  inet_pton(AF_INET, address.substr(0, colon).c_str(), &addr.sin_addr);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) die("connect " + address);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

int openTerminal(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  termios tio{};
  if (fd < 0 || ::tcgetattr(fd, &tio) != 0) die("cannot open " + path);
  ::cfmakeraw(&tio);
  ::cfsetspeed(&tio, B115200);
  ::tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

double secondsOf(const std::function<void()>& op) {
  const auto start = Clock::now();
  op();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The best wall time and the best processor time (of the calling thread, where the library and
// the bare client do all their work) of `rounds` runs of each side, taking turns.
struct Timing {
  double bareWall = 1e30, libraryWall = 1e30, bareCpu = 1e30, libraryCpu = 1e30;
};

Timing compare(int rounds, const std::function<void()>& bare, const std::function<void()>& library) {
  Timing t;
  auto once = [](const std::function<void()>& op, double& wall, double& cpu) {
    const double cpuStart = threadCpuSeconds();
    wall = std::min(wall, secondsOf(op));
    cpu = std::min(cpu, threadCpuSeconds() - cpuStart);
  };
  for (int r = 0; r < rounds; ++r) {
    once(bare, t.bareWall, t.bareCpu);
    once(library, t.libraryWall, t.libraryCpu);
  }
  return t;
}

// ---- Filling the device ----

void sellReceipt(int items, int number) {
  check(paragonBegin(1, 1, 0, 0, 0, 0, 0), "paragonBegin");
  double total = 0;
  for (int i = 0; i < items; ++i) {
    const double price = 0.10 + (number * 7 + i) % 90 * 0.01;
    const std::string name = "Polozka " + std::to_string(number) + "-" + std::to_string(i);
    check(itemSale(1, 2 + i, name.c_str(), price, 'A', 1.0, price, "ks"), "itemSale");
    total += price;
  }
  check(payment(1, 2 + items, 1, total, 0.0, 0.0, "Hotovost"), "payment");
  check(paragonEnd(1, 3 + items, 0), "paragonEnd");
}

size_t journalSize() {
  int count = 0;
  char none[1];
  const int rc = getJournal_str_count(1, none, 0, &count);
  if (rc != KASOLINK_ERR_BUFFER_TOO_SMALL && rc != 0) die("getJournal_str_count returned " + std::to_string(rc));
  return static_cast<size_t>(count);
}

// ---- Memory of one read, in a process of its own ----

// The peak resident set of this process so far (VmHWM), in KiB. Not getrusage's ru_maxrss: that
// one carries the peak of the process that spawned this one across exec.
long peakRssKiB() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) die("cannot read /proc/self/status");
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

// Lowers the peak to what is resident now, so that the next peak is the read's own.
void resetPeakRss() {
  FILE* clear = std::fopen("/proc/self/clear_refs", "w");
  if (!clear) return;
  std::fputs("5", clear);
  std::fclose(clear);
}

// Child mode: open the link, read the journal of `size` bytes once in `form`, print the peak RSS
// growth in KiB.
int measureChild(const std::string& address, const std::string& form, const std::string& file, size_t size) {
  setLogginOff();
  if (openFM(address.c_str()) != 0) die("openFM in the child");
  std::string buffer(form == "raw" ? size : 0, 'x');  // the host's own buffer, touched before
  ResultObject* result = createResultObject();
  resetPeakRss();
  const long before = peakRssKiB();
  int rc = -1;
  if (form == "raw") rc = getJournal(1, buffer.data(), static_cast<int>(buffer.size()));
  if (form == "object") rc = getJournal_ResultObject(1, result);
  if (form == "after") rc = getJournal_str_tofile(1, file.c_str());
  if (form == "before") rc = saveJournalToFile(1, 'Z', 2, file.c_str());
  const long after = peakRssKiB();
  check(rc, form.c_str());
  std::printf("%ld\n", after - before);
  destroyResultObject(result);
  closeFM();
  return 0;
}

// Runs this program in child mode and returns the KiB it reported.
long measureInChild(const std::string& address, const std::string& form, const std::string& file, size_t size) {
  std::vector<std::string> args = {"/proc/self/exe", "--measure", address, form, file, std::to_string(size)};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) die("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0) die("spawn");
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char chunk[256];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die("the measuring process failed for " + form);
  // The last line: the library may write a diagnostic line of its own to standard output first.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return std::atol(out.c_str() + (out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1));
}

void row(const char* name, size_t bytes, const Timing& t) {
  std::printf("%-44s %9zu %9.2f ms %9.2f ms %7.3fx %7.3fx\n", name, bytes, t.libraryWall * 1000, t.bareWall * 1000,
              t.libraryWall / t.bareWall, t.libraryCpu / t.bareCpu);
}

void header(const char* title) {
  std::printf("\n%-44s %9s %12s %12s %8s %8s\n", title, "bytes", "library", "bare", "ratio", "cpu");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "--measure") {
    return measureChild(argv[2], argv[3], argv[4], std::strtoull(argv[5], nullptr, 10));
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  char folder[] = "/tmp/kasolink-bench-XXXXXX";
  if (!mkdtemp(folder)) die("mkdtemp");
  const std::string out = std::string(folder) + "/journal.bin";

  simtest::SimProcess sim({"--pty", "--baud", std::to_string(kLineBaud)});
  if (!sim.started() || sim.pty.empty()) die("kasolink-sim did not start: " + sim.firstLine);
  setLogginOff();
  seRawLogginOff();
  if (openFM(sim.tcp.c_str()) != 0) die("openFM " + sim.tcp);

  // ---- 1. A day of 100 receipts, every output form ----
  check(sellingDayBegin(1, 0), "sellingDayBegin");
  for (int i = 1; i <= 100; ++i) sellReceipt(3, i);
  const std::string day = getVariableStr(1, "DATE");
  const size_t dayBytes = journalSize();
  BareClient bare(connectTcp(sim.tcp));
  std::string buffer(1 << 20, 'x');
  char* b = buffer.data();
  const int n = static_cast<int>(buffer.size());
  ResultObject* result = createResultObject();
  int count = 0;
  const std::string journalFrame = frame(0x9F), dayFrame = frame(0x9F, {"Z", "1"});
  const std::string dFrame = frame(0x97, {"P", day, day}), zFrame = frame(0x98, {"0001", "0100"});
  const size_t rowBytes = bare.query(dFrame);
  struct Form {
    const char* name;
    const std::string& frame;
    size_t bytes;
    std::function<int()> call;
  } forms[] = {
      {"raw copy (getJournal)", journalFrame, dayBytes, [&] { return getJournal(1, b, n); }},
      {"raw copy and count (getJournal_str_count)", journalFrame, dayBytes,
       [&] { return getJournal_str_count(1, b, n, &count); }},
      {"result object (getJournal_ResultObject)", journalFrame, dayBytes,
       [&] { return getJournal_ResultObject(1, result); }},
      {"file after the answer (getJournal_str_tofile)", journalFrame, dayBytes,
       [&] { return getJournal_str_tofile(1, out.c_str()); }},
      {"file before the command (saveJournalToFile)", dayFrame, dayBytes,
       [&] { return saveJournalToFile(1, 'Z', 1, out.c_str()); }},
      {"spaced copy (getJournalStructD)", dFrame, rowBytes,
       [&] { return getJournalStructD(1, 'P', day.c_str(), day.c_str(), b, n); }},
      {"spaced result object (..D_ResultObject)", dFrame, rowBytes,
       [&] { return getJournalStructD_ResultObject(1, 'P', day.c_str(), day.c_str(), result); }},
      {"raw copy of rows (getJournalStructZ)", zFrame, rowBytes, [&] { return getJournalStructZ(1, 1, 100, b, n); }},
      {"file of rows after the answer (..Z_tofile)", zFrame, rowBytes,
       [&] { return getJournalStructZ_tofile(1, 1, 100, out.c_str()); }},
  };
  std::printf("kasolink journal reads against kasolink-sim; library / bare client, best of %d\n\n", rounds);
  std::printf("(ratio: best wall time, library / bare; cpu: best processor time of the calling thread)\n");
  header("100-receipt day over TCP");
  for (const Form& f : forms) {
    row(f.name, f.bytes,
        compare(
            rounds * 4, [&] { bare.query(f.frame); }, [&] { check(f.call(), f.name); }));
  }

  // ---- 2. The same day over the paced pseudo-terminal ----
  closeFM();
  if (openFMBaud(sim.pty.c_str(), kLineBaud) != 0) die("openFMBaud " + sim.pty);
  const double lineBytesPerSecond = kLineBaud / 10.0;
  const double libraryLine = secondsOf([&] { check(getJournal_ResultObject(1, result), "getJournal over the line"); });
  const size_t lineAnswer = static_cast<size_t>(getResultObjectLength(result));
  closeFM();
  double bareLine = 0;
  {
    BareClient terminal(openTerminal(sim.pty));
    bareLine = secondsOf([&] { terminal.query(journalFrame); });
  }
  const size_t blocks = (lineAnswer + 255) / 256;
  const size_t wireBytes = lineAnswer + 5 * blocks;  // ':' L ... terminator check per block
  std::printf("\n%s (%d baud = %.0f bytes/s, %zu bytes in %zu blocks)\n",
              "100-receipt day over a pseudo-terminal paced as a serial line", kLineBaud, lineBytesPerSecond,
              lineAnswer, blocks);
  std::printf("  library %.2f s, bare %.2f s: ratio %.3fx\n", libraryLine, bareLine, libraryLine / bareLine);
  std::printf("  answer bytes per second / line rate: library %.1f %%, bare %.1f %%\n",
              100 * lineAnswer / libraryLine / lineBytesPerSecond, 100 * lineAnswer / bareLine / lineBytesPerSecond);
  std::printf("  bytes on the wire per second / line rate: library %.1f %%, bare %.1f %%\n",
              100 * wireBytes / libraryLine / lineBytesPerSecond, 100 * wireBytes / bareLine / lineBytesPerSecond);

  // ---- 3. A journal of about 4 MB over TCP ----
  if (openFM(sim.tcp.c_str()) != 0) die("openFM " + sim.tcp);
  check(printReport(1, 'Z', 0), "printReport Z");
  check(sellingDayBegin(1, 0), "sellingDayBegin");
  // One receipt tells how many the journal needs (reading the growing journal after each would
  // cost more than selling).
  const size_t before = journalSize();
  sellReceipt(400, 1);
  const size_t perReceipt = journalSize() - before;
  for (size_t i = 2; before + i * perReceipt <= kBigJournalBytes + perReceipt; ++i)
    sellReceipt(400, static_cast<int>(i));
  const size_t bigBytes = journalSize();
  std::string big(bigBytes, 'x');
  header("journal of about 4 MB over TCP");
  struct BigForm {
    const char* name;
    const char* childForm;
    const std::string& frame;
    std::function<int()> call;
  } bigForms[] = {
      {"raw copy (getJournal)", "raw", journalFrame,
       [&] { return getJournal(1, big.data(), static_cast<int>(big.size())); }},
      {"result object (getJournal_ResultObject)", "object", journalFrame,
       [&] { return getJournal_ResultObject(1, result); }},
      {"file after the answer (getJournal_str_tofile)", "after", journalFrame,
       [&] { return getJournal_str_tofile(1, out.c_str()); }},
  };
  for (const BigForm& f : bigForms) {
    row(f.name, bigBytes,
        compare(
            rounds, [&] { bare.query(f.frame); }, [&] { check(f.call(), f.name); }));
  }
  // The day of the big receipts, to a file opened before the command.
  const std::string bigDayFrame = frame(0x9F, {"Z", "2"});
  const size_t bigDayBytes = bare.query(bigDayFrame);
  row("file before the command (saveJournalToFile)", bigDayBytes,
      compare(
          rounds, [&] { bare.query(bigDayFrame); },
          [&] { check(saveJournalToFile(1, 'Z', 2, out.c_str()), "saveJournalToFile"); }));
  closeFM();
  destroyResultObject(result);

  std::printf("\npeak memory added by one read of %zu bytes (a fresh process, VmHWM)\n", bigBytes);
  for (const BigForm& f : bigForms) {
    const long kib = measureInChild(sim.tcp, f.childForm, out, bigBytes);
    std::printf("  %-44s %8ld KiB  %5.2fx the answer\n", f.name, kib, kib * 1024.0 / bigBytes);
  }
  const long kib = measureInChild(sim.tcp, "before", out, bigDayBytes);
  std::printf("  %-44s %8ld KiB  %5.2fx the answer\n", "file before the command (saveJournalToFile)", kib,
              kib * 1024.0 / bigDayBytes);
  std::printf("  (the raw copy's own buffer is the host's and is not counted)\n");

  ::unlink(out.c_str());
  ::rmdir(folder);
  return 0;
}
