/*
 * Checks the host file helpers against a real temporary folder. writeHostFileAtomically must
 * replace a file whole with the given mode and replace a link instead of writing through it. On
 * failure it must leave the old target and no leftover file, and name the path in its error
 * sentence. makePrivateHostFolder must make an owner-only folder with the given prefix,
 * removeHostTree must remove read-only folders and accept a missing path, and launchHostProgram
 * must give the exit status or -1. FullDisk imitates a full disk by shrinking the process's
 * file-size limit.
 */
#include "core/host_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/temp_folder.h"

namespace corvane {
namespace {

using testing::readHostFile;
using testing::TempFolder;

// The names are sorted, so comparisons with an expected list ignore the order the directory gives.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// st starts zeroed, so a failed stat gives 0. The mask keeps the permission, setuid, setgid and
// sticky bits and drops the file type, so 0100755 becomes 0755.
unsigned modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(WriteHostFileAtomically, ReplacesTheFileWithTheModeAndLeavesNothingBeside) {
  TempFolder folder;
  const std::string file = folder.write("store.plist", "old");
  ASSERT_TRUE(writeHostFileAtomically(file, "new bytes", 0755));
  EXPECT_EQ(readHostFile(file), "new bytes");
  EXPECT_EQ(modeOf(file), 0755u);
  // Only the target remains, so no temporary file was left beside it.
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"store.plist"});
}

TEST(WriteHostFileAtomically, NeverWritesThroughALinkInItsPlace) {
  TempFolder folder;
  const std::string elsewhere = folder.write("elsewhere", "keep");
  const std::string file = folder.path() + "/link";
  std::filesystem::create_symlink(elsewhere, file);
  ASSERT_TRUE(writeHostFileAtomically(file, "new"));
  EXPECT_EQ(readHostFile(elsewhere), "keep");
  // The link itself was replaced by a regular file holding the new bytes.
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(readHostFile(file), "new");
}

TEST(WriteHostFileAtomically, FailsWithAReasonAndLeavesTheTargetAlone) {
  TempFolder folder;
  const std::string target = folder.path() + "/a folder";
  // A non-empty folder stands where the file should go, so it cannot be replaced.
  std::filesystem::create_directories(target + "/inside");
  const auto written = writeHostFileAtomically(target, "bytes", 0644);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().sentence.find(target), std::string::npos) << written.error().sentence;
  EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"a folder"});
  // A missing parent folder also makes the write fail.
  EXPECT_FALSE(writeHostFileAtomically(folder.path() + "/missing/file", "bytes", 0644));
}

// Writes beyond a few bytes fail as on a full disk, in this process, while
// the object lives.
class FullDisk {
 public:
  // RLIMIT_FSIZE caps how large the process may make a file. Going past it raises SIGXFSZ, which
  // by default ends the process, so the signal is ignored and the write fails with an error
  // instead. Only the soft limit is lowered, to 64 bytes, and the destructor restores both the
  // limit and the old handler.
  FullDisk() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved_;
    tiny.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(WriteHostFileAtomically, OnAFullDiskFailsWithAReasonAndLeavesTheOldFile) {
  TempFolder folder;
  const std::string file = folder.write("store.plist", "old");
  Result<> written;
  {
    FullDisk disk;
    written = writeHostFileAtomically(file, std::string(4096, 'x'), 0644);
  }
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().sentence.find(file), std::string::npos) << written.error().sentence;
  EXPECT_EQ(readHostFile(file), "old");
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"store.plist"});
}

TEST(MakePrivateHostFolder, OnlyTheOwnerMayEnterIt) {
  TempFolder folder;
  const auto made = makePrivateHostFolder(folder.path(), "corvane-repair-");
  ASSERT_TRUE(made);
  EXPECT_EQ(std::filesystem::path(*made).parent_path(), folder.path());
  EXPECT_TRUE(std::filesystem::path(*made).filename().string().starts_with("corvane-repair-"));
  // 0700 lets the owner read, write and enter the folder, and gives nobody else anything.
  EXPECT_EQ(modeOf(*made), 0700u);
}

TEST(MakePrivateHostFolder, FailsWithAReasonWhereNothingCanBeMade) {
  // Nothing can be made in /proc/self, not even by root.
  const std::string unwritable = ::geteuid() == 0 ? "/proc/self" : "/";
  const auto made = makePrivateHostFolder(unwritable, "corvane-repair-");
  ASSERT_FALSE(made);
  EXPECT_NE(made.error().sentence.find(unwritable), std::string::npos) << made.error().sentence;
}

TEST(RemoveHostTree, RemovesFoldersWithoutWritePermission) {
  TempFolder folder;
  folder.write("tree/locked/file", "x");
  // locked loses write permission, which a non-root process would need to remove the file inside
  // it. The removal must still succeed.
  std::filesystem::permissions(folder.path() + "/tree/locked",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_TRUE(removeHostTree(folder.path() + "/tree"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/tree"));
  // A path that never existed counts as removed.
  EXPECT_TRUE(removeHostTree(folder.path() + "/never there"));
}

TEST(LaunchHostProgram, GivesTheExitStatusOrMinusOne) {
  TempFolder folder;
  // The script exits with its first argument, so each call gets back the status it passes.
  const std::string program = folder.write("program", "#!/bin/sh\nexit \"$1\"\n", true);
  EXPECT_EQ(launchHostProgram(program, {"3"}), 3);
  EXPECT_EQ(launchHostProgram(program, {"0"}), 0);
  // A program that cannot be started gives -1.
  EXPECT_EQ(launchHostProgram(folder.path() + "/missing"), -1);
}

}  // namespace
}  // namespace corvane
