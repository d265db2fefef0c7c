/*
 * Checks that versions compare part by part as numbers, giving -1, 0 or 1. Also checks that
 * compOSVersion reads the system version file under a HostPlatform's root and treats a missing
 * file as older than any release.
 */
#include "core/os_version.h"

#include <gtest/gtest.h>

#include "core/host_platform.h"
#include "core/plist_value.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

TEST(CompareOSVersions, ComponentsCompareAsNumbers) {
  struct Case {
    const char* running;
    const char* required;
    int expected;
  };
  // Missing parts count as zero, so 10.3 equals 10.3.0. 10.10 beats 10.7 as numbers, an empty
  // version counts as zero, and a trailing letter is ignored, so 10.6.8b equals 10.6.8.
  const Case cases[] = {
      {"10.4.11", "10.4", 1},   {"10.4.11", "10.4.11", 0}, {"10.4.11", "10.11", -1}, {"10.3", "10.3.0", 0},
      {"10.3.9", "10.3.2", 1},  {"10.3.9", "10.3", 1},     {"10.3.9", "10.4", -1},   {"10.10", "10.7", 1},
      {"10.10", "10.11", -1},   {"10.4", "", 1},           {"10.2.8", "10.3", -1},   {"", "10.2", -1},
      {"10.6.8b", "10.6.8", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compareOSVersions(Value(c.running), c.required), c.expected) << c.running << " vs " << c.required;
}

TEST(CompareOSVersions, UnreadableVersionCountsAsZero) {
  // A Value with no contents compares as zero: below 10.2 and equal to 0.
  EXPECT_EQ(compareOSVersions(Value(), "10.2"), -1);
  EXPECT_EQ(compareOSVersions(Value(), "0"), 0);
}

TEST(CompOSVersion, ReadsTheSystemVersionFileUnderTheRoot) {
  testing::TempFolder root;
  root.write("System/Library/CoreServices/SystemVersion.plist",
             "<plist version=\"1.0\"><dict><key>ProductName</key><string>Mac OS X</string>"
             "<key>ProductVersion</key><string>10.4.11</string></dict></plist>");
  HostPlatform platform({.root = root.path(), .syslog = false});
  // The file says 10.4.11, which is newer than 10.4, equal to 10.4.11 and older than 10.6.
  EXPECT_EQ(compOSVersion(platform, "10.4"), 1);
  EXPECT_TRUE(osAtLeast(platform, "10.4.11"));
  EXPECT_FALSE(osAtLeast(platform, "10.6"));
}

TEST(CompOSVersion, MissingFileIsOlderThanEveryRelease) {
  testing::TempFolder root;
  HostPlatform platform({.root = root.path(), .syslog = false});
  EXPECT_EQ(compOSVersion(platform, "10.2"), -1);
}

}  // namespace
}  // namespace corvane
