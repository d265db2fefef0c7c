/*
 * Checks SystemAuthorizer on a HostPlatform. Runs start only between obtainRights and
 * releaseRights, and they pass the tool's output and exit status through. With a pkexec path that
 * does not exist, rights are refused.
 */
#include "core/authorizer.h"

#include <gtest/gtest.h>

#include "core/host_platform.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

TEST(SystemAuthorizer, UnderACapturedRootGrantsAndRunsTheRootsTools) {
  testing::TempFolder root;
  // Exits with 3, not 0, so the test sees that the tool's own status is passed through.
  root.write("bin/echo-args", "#!/bin/sh\necho \"$@\"\nexit 3\n", true);
  HostPlatform platform({.root = root.path(), .pauses = false, .syslog = false});
  SystemAuthorizer authorizer(platform);
  EXPECT_FALSE(authorizer.runPrivileged("/bin/echo-args", {"a"}).started);  // no rights yet
  ASSERT_TRUE(authorizer.obtainRights());
  const ToolRun run = authorizer.runPrivileged("/bin/echo-args", {"a", "b"});
  EXPECT_EQ(run.output, "a b\n");
  EXPECT_EQ(run.exitStatus, 3);
  authorizer.releaseRights();
  EXPECT_FALSE(authorizer.runPrivileged("/bin/echo-args", {"a"}).started);
}

TEST(SystemAuthorizer, OnTheSystemWithoutPkexecRefuses) {
  HostPlatform platform({.root = "/", .pauses = false, .syslog = false});
  SystemAuthorizer authorizer(platform, "/nonexistent/pkexec");
  EXPECT_FALSE(authorizer.obtainRights());
  EXPECT_FALSE(authorizer.runPrivileged("/bin/true", {}).started);
}

}  // namespace
}  // namespace corvane
