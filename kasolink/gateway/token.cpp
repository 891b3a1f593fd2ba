#include "gateway/token.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kasolink::gateway {

namespace {
constexpr size_t kMinTokenLength = 16;
constexpr size_t kMaxTokenLength = 4096;

// A credential systemd passed to the service (LoadCredential=): a file in the folder named by
// $CREDENTIALS_DIRECTORY, which only the service can read. systemd writes it read-only and, for a
// dynamic user, either gives it to that user or leaves it root's with an access-control entry
// for the user (then the mode's group bits show the entry's rights).
bool isCredential(const std::string& path) {
  const char* folder = std::getenv("CREDENTIALS_DIRECTORY");
  if (!folder || !*folder) return false;
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash);
  char* parentReal = realpath(parent.c_str(), nullptr);
  char* folderReal = realpath(folder, nullptr);
  const bool same = parentReal && folderReal && std::strcmp(parentReal, folderReal) == 0;
  std::free(parentReal);
  std::free(folderReal);
  return same;
}
}  // namespace

std::string readTokenFile(const std::string& path) {
  auto fail = [&](const std::string& why) { return std::runtime_error("token file " + path + ": " + why); };
  // O_NOFOLLOW: the checks below are of the file itself, not of a link to someone else's file.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw fail(std::strerror(errno));
  const bool credential = isCredential(path);
  struct stat st {};
  std::string text;
  std::string problem;
  if (fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (st.st_uid != geteuid() && !(credential && st.st_uid == 0)) {
    problem = "owned by user " + std::to_string(st.st_uid) + ", not by the user running the gateway (" +
              std::to_string(geteuid()) + ")";
  } else if ((st.st_mode & (credential ? 0222 | 007 : 077)) != 0) {
    char mode[8];
    snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    problem = std::string("mode ") + mode + " lets others read or change it: chmod 600 it";
    if (credential) problem = std::string("mode ") + mode + ": a credential is read-only and for the service alone";
  } else {
    char buffer[1024];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMaxTokenLength)
      text.append(buffer, static_cast<size_t>(n));
    if (n < 0) problem = std::strerror(errno);
  }
  close(fd);
  if (!problem.empty()) throw fail(problem);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
    text.pop_back();
  if (text.size() < kMinTokenLength || text.size() > kMaxTokenLength)
    throw fail("the token must be one line of " + std::to_string(kMinTokenLength) + " to " +
               std::to_string(kMaxTokenLength) + " characters");
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) throw fail("the token holds a blank or a control character");
  }
  return text;
}

bool authorizationMatches(const std::string& header, const std::string& token) {
  const std::string prefix = "Bearer ";
  if (header.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string given = header.substr(prefix.size());
  // Every byte of the token is looked at whatever the given text is; only the length shows.
  unsigned char difference = given.size() == token.size() ? 0 : 1;
  for (size_t i = 0; i < token.size(); ++i) {
    const char g = i < given.size() ? given[i] : '\0';
    difference |= static_cast<unsigned char>(g ^ token[i]);
  }
  return difference == 0;
}

}  // namespace kasolink::gateway
