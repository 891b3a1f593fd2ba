#include "lmzip/engine/archive/write/stored_name.h"

#include <gtest/gtest.h>

namespace lmzip::engine {
namespace {

TEST(StoredNameTest, FollowsPathSettingsAndStaysRelative) {
  struct Case {
    const char* what;
    const char* path;
    bool directory;
    StoredNameRule rule;
    const char* stored;
  };
  const StoredNameRule names{false, false, ""};
  const StoredNameRule paths{true, false, ""};
  const StoredNameRule relative{true, true, "/data/"};
  const Case cases[] = {
      {"relative to the root", "/data/sub/a.txt", false, relative, "sub/a.txt"},
      {"the root's own files", "/data/a.txt", false, relative, "a.txt"},
      {"outside the root keeps its path", "/other/a.txt", false, relative, "other/a.txt"},
      {"a prefix that is no folder boundary", "/database/a.txt", false, relative, "database/a.txt"},
      {"absolute path without RelativePaths", "/data/sub/a.txt", false, paths, "data/sub/a.txt"},
      {"name only without StorePaths", "/data/sub/a.txt", false, names, "a.txt"},
      {"relative root and path", "src/lib/x.c", false, {true, true, "src"}, "lib/x.c"},
      {"dot components", "./x/./y.txt", false, paths, "x/y.txt"},
      {"repeated separators", "x//y///z.txt", false, paths, "x/y/z.txt"},
      {"parent components dropped", "../../etc/passwd", false, paths, "etc/passwd"},
      {"parents in the middle", "a/../../b.txt", false, paths, "a/b.txt"},
      {"backslashes separate", "dir/a\\..\\..\\b.txt", false, paths, "dir/a/b.txt"},
      {"backslash without StorePaths", "dir/evil\\name.txt", false, names, "evil/name.txt"},
      {"directory entry", "/data/sub", true, paths, "data/sub/"},
      {"directory relative", "/data/sub/", true, relative, "sub/"},
      {"the root directory itself", "/data", true, relative, ""},
      {"no directory entry without paths", "docs", true, names, ""},
      {"the file system root", "/", true, paths, ""},
      {"a name that is only dots", "x/..", false, paths, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(storedNameFor(c.path, c.directory, c.rule), c.stored) << c.what;
}

TEST(StoredNameTest, LexicallyNormal) {
  EXPECT_EQ(lexicallyNormal("a//b/./c/"), "a/b/c");
  EXPECT_EQ(lexicallyNormal("/x/../y"), "/x/../y");
  EXPECT_EQ(lexicallyNormal("./"), "");
  EXPECT_EQ(lexicallyNormal("/"), "/");
}

}  // namespace
}  // namespace lmzip::engine
