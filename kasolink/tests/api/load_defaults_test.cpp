// The state right after the library is loaded: call log on, "fmlog.txt" in the current directory.
// A fresh copy of the library is loaded into a new link-map namespace of a child process, so that
// earlier tests of this process cannot have changed its state.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kasolink.h"
#include "testkit/link_fixture.h"

namespace {

using namespace kasolink::testkit;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(LoadDefaultsTest, FirstCommandLogsToFmlogInCurrentDirectory) {
  if (kSanitized) GTEST_SKIP() << "a second copy of the sanitizer runtime cannot be loaded";
  TempDir temp;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(temp.path().c_str()) != 0) _exit(10);
    void* library = dlmopen(LM_ID_NEWLM, KASOLINK_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!library) _exit(11);
    auto repeat = reinterpret_cast<int (*)(int)>(dlsym(library, "repeatParagon"));
    if (!repeat) _exit(12);
    _exit(repeat(1) == KASOLINK_ERR_NOT_READY ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(temp.file("fmlog.txt")), "repeatParagondevice 1\n");
}

}  // namespace
