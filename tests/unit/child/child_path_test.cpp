// The PATH a child gets: the running program's folder last, unless PATH
// already names it.

#include "child_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathWithFolderLast, AddsTheFolderOnlyWhenPathLacksIt) {
  struct Case {
    const char* path;  // nullptr: unset
    const char* folder;
    std::string child_path;
  };
  // Whole entries are compared, with trailing slashes ignored, so /opt/q/binary does not count as
  // /opt/q/bin. An existing PATH is kept as written, even its empty last entry: "/usr/bin:"
  // becomes "/usr/bin::/opt/q/bin". An empty or unset PATH yields the folder alone, without a
  // leading colon.
  const Case cases[] = {
      {"/usr/bin:/bin", "/opt/q/bin", "/usr/bin:/bin:/opt/q/bin"},
      {"/opt/q/bin:/usr/bin", "/opt/q/bin", "/opt/q/bin:/usr/bin"},
      {"/usr/bin:/opt/q/bin/", "/opt/q/bin", "/usr/bin:/opt/q/bin/"},
      {"/usr/bin:/opt/q/bin//:/bin", "/opt/q/bin", "/usr/bin:/opt/q/bin//:/bin"},
      {"/opt/q/binary:/opt/q", "/opt/q/bin", "/opt/q/binary:/opt/q:/opt/q/bin"},
      {"/usr/bin:", "/opt/q/bin", "/usr/bin::/opt/q/bin"},
      {"", "/opt/q/bin", "/opt/q/bin"},
      {nullptr, "/opt/q/bin", "/opt/q/bin"},
      {"/bin", "/", "/bin:/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::PathWithFolderLast(c.path, c.folder), c.child_path)
        << (c.path != nullptr ? c.path : "(unset)") << " + " << c.folder;
  }
}

TEST(FolderOf, IsEverythingBeforeTheLastSlash) {
  EXPECT_EQ(platform::FolderOf("/opt/q/bin/quorvel"), "/opt/q/bin");
  // Nothing stands before the only slash here, yet the answer must be the root and not an empty
  // string.
  EXPECT_EQ(platform::FolderOf("/quorvel"), "/");
}

}  // namespace
