// No path under a system root leads out of it, whatever links it meets.
#include "core/beneath_root.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/host_platform.h"
#include "support/memory_platform.h"
#include "support/temp_folder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::readHostFile;
using testing::TempFolder;

// A root at TOP/root with a folder "outside" of its own, beside the host's
// TOP/outside, and links of each kind that a host following them would take
// to TOP/outside.
class LinkedRoot {
 public:
  // Builds the tree on the host. TOP/outside holds secret and tool, while root/outside holds only
  // mine. Reading MINE therefore shows a path stayed inside the root, and reaching secret or tool
  // would show it left.
  LinkedRoot() {
    top_.write("outside/secret", "SECRET");
    // If it is ever run, the script creates TOP/tool-ran, and toolRan checks for that file.
    top_.write("outside/tool", "#!/bin/sh\ntouch \"" + top_.path() + "/tool-ran\"\n", true);
    top_.write("root/outside/mine", "MINE");
    // The empty file makes root/d exist, and the link d/l1 needs that folder to be created in.
    top_.write("root/d/keep", "");
    // Beneath the root a .. at the root stays there. So d/l1 gives /, d/l1/.. stays at /, and
    // l2/.. stays at / too.
    link("..", "d/l1");  // the chain: l3 is TOP on the host
    link("d/l1/..", "l2");
    link("l2/..", "l3");
    link("d", "dl");
    link("dl/../../outside", "through");    // ".." through a link
    // Read under the root, this absolute target names root plus TOP/outside. Nothing exists there,
    // so /abs/secret finds nothing.
    link(top_.path() + "/outside", "abs");  // absolute: a system path
    // Read under the root, /outside is root/outside, where mine lives.
    link("/outside", "abs2");
    // loop1 and loop2 point at each other, so any path through them must fail instead of
    // resolving.
    link("loop2", "loop1");
    link("loop1", "loop2");
    // The .. stops at the root, leaving /outside/secret, which the root's own outside folder
    // lacks.
    link("../outside/secret", "secretlink");
    // Both .. stop at the root, so this link reaches root/outside/mine.
    link("../../outside/mine", "minelink");
  }
  std::string root() const { return top_.path() + "/root"; }
  std::string outside() const { return top_.path() + "/outside"; }
  bool toolRan() const { return fs::exists(top_.path() + "/tool-ran"); }

 private:
  // The host resolves a relative target from the link's own folder under root, and stores an
  // absolute one as written.
  void link(const std::string& target, const std::string& at) const {
    fs::create_symlink(target, top_.path() + "/root/" + at);
  }
  TempFolder top_;
};

// One path and its expected outcome. Each present bytes value is MINE, and the walk test also uses
// its presence to expect resolution to /outside/mine.
struct Case {
  std::string path;
  std::optional<std::string> bytes;  // what reading it gives: inside the root or nothing
};

// Every case that succeeds lands on root/outside/mine, so one expected result serves them all.
const Case kCases[] = {
    {"/l3/outside/mine", "MINE"},
    {"/l3/outside/secret", std::nullopt},
    {"/l2/outside/secret", std::nullopt},
    {"/through/mine", "MINE"},
    {"/through/secret", std::nullopt},
    {"/abs/secret", std::nullopt},
    {"/abs2/mine", "MINE"},
    {"/abs2/secret", std::nullopt},
    {"/loop1/mine", std::nullopt},
    {"/secretlink", std::nullopt},
    {"/minelink", "MINE"},
};

// Each case is opened twice, through openBeneath and through openBeneathByWalk, and both must
// match the expected outcome. Any descriptor they return must differ by inode from the host's
// secret, which is stat'ed first.
TEST(BeneathRoot, TheKernelAndTheWalkResolveAlikeAndStayInside) {
  LinkedRoot linked;
  struct stat outsideSecret {};
  ASSERT_EQ(::stat((linked.outside() + "/secret").c_str(), &outsideSecret), 0);
  for (const Case& c : kCases) {
    for (const bool byWalk : {false, true}) {
      const UniqueFd fd = byWalk ? openBeneathByWalk(linked.root(), c.path, O_RDONLY, true)
                                 : openBeneath(linked.root(), c.path, O_RDONLY, true);
      EXPECT_EQ(static_cast<bool>(fd), c.bytes.has_value()) << c.path << (byWalk ? " (walk)" : "");
      struct stat st {};
      if (fd && ::fstat(fd.get(), &st) == 0) {
        EXPECT_NE(st.st_ino, outsideSecret.st_ino) << c.path;
      }
    }
    // resolveBeneath answers with a path relative to the root, not a host path, so a success reads
    // /outside/mine.
    const std::optional<std::string> resolved = resolveBeneath(linked.root(), c.path, true);
    EXPECT_EQ(resolved, c.bytes ? std::optional<std::string>("/outside/mine") : std::nullopt) << c.path;
  }
  // A link at the end is opened itself when not followed.
  EXPECT_TRUE(openBeneathByWalk(linked.root(), "/secretlink", O_PATH, false));
  // Unfollowed, the path names the link itself. O_PATH above may hold that, but a read-only open
  // is expected to be refused.
  EXPECT_FALSE(openBeneathByWalk(linked.root(), "/secretlink", O_RDONLY, false));
  // l3 climbs through three links and their .. parts, yet it resolves to the root itself.
  EXPECT_EQ(resolveBeneath(linked.root(), "/l3", true), "/");
}

// Every reading call of HostPlatform is checked against the same cases: contents, existence, kind,
// host path, listings, link targets and starting tools.
TEST(BeneathRoot, NoPlatformReadLeavesTheRoot) {
  LinkedRoot linked;
  HostPlatform platform({.root = linked.root(), .pauses = false, .syslog = false});
  for (const Case& c : kCases) {
    // This is the text before the last slash. For /secretlink and /minelink it is empty, so the
    // folder checks are skipped.
    const std::string folder = c.path.substr(0, c.path.rfind('/'));
    EXPECT_EQ(platform.readFile(c.path), c.bytes) << c.path;
    EXPECT_EQ(platform.exists(c.path), c.bytes.has_value()) << c.path;
    // A link at the end is itself (entryKind follows none).
    const EntryKind kind = c.path.ends_with("link") ? EntryKind::link : c.bytes ? EntryKind::file : EntryKind::missing;
    EXPECT_EQ(platform.entryKind(c.path), kind) << c.path;
    // Unlike resolveBeneath, resolvedHostPath gives the full host path under the root.
    EXPECT_EQ(platform.resolvedHostPath(c.path),
              c.bytes ? std::optional<std::string>(linked.root() + "/outside/mine") : std::nullopt)
        << c.path;
    if (!folder.empty()) {
      // secret and tool exist only in the host's TOP/outside. Seeing either in a listing would
      // mean a folder outside the root was listed.
      for (const auto& name : platform.listFolder(folder)) EXPECT_NE(name, "secret") << folder;
      for (const auto& entry : platform.listFolderEntries(folder)) EXPECT_NE(entry.name, "tool") << folder;
      // Any folder that is a directory must be root/outside, the only one holding mine. /abs and
      // /loop1 are not directories, so they pass.
      EXPECT_FALSE(platform.isDirectory(folder) && !platform.exists(folder + "/mine")) << folder;
    }
  }
  EXPECT_EQ(platform.linkTarget("/abs"), linked.outside());  // a system path under the root
  // Relative targets come back resolved beneath the root, so the chained .. links read as /.
  EXPECT_EQ(platform.linkTarget("/l3"), "/");
  EXPECT_EQ(platform.linkTarget("/d/l1"), "/");
  // A host that followed the links freely would reach TOP/outside/tool through each of these
  // paths. None of them may start, and toolRan confirms the script never ran.
  for (const std::string tool : {"/l3/outside/tool", "/through/tool", "/abs/tool", "/abs2/tool"})
    EXPECT_FALSE(platform.runTool(tool, {}).started) << tool;
  EXPECT_FALSE(linked.toolRan());
}

// Each change must land under the root or fail. Afterwards TOP/outside must hold exactly its two
// original files, with secret unchanged.
TEST(BeneathRoot, NoPlatformWriteLeavesTheRoot) {
  LinkedRoot linked;
  HostPlatform platform({.root = linked.root(), .pauses = false, .syslog = false});
  EXPECT_TRUE(platform.writeFile("/l3/outside/new", "x"));
  // Both ends resolve into root/outside, so root/outside/new becomes root/outside/renamed.
  EXPECT_TRUE(platform.renamePath("/through/new", "/abs2/renamed"));
  // /l2/outside is root/outside. /through/.. is the root, so the copy goes to root/copied.
  EXPECT_TRUE(platform.copyTree("/l2/outside", "/through/../copied"));
  // These resolve to root/outside/secret and root/outside/tool, which do not exist. Removing a
  // missing path still succeeds, and the host's files must survive.
  EXPECT_TRUE(platform.removeTree("/l3/outside/secret"));
  EXPECT_TRUE(platform.removeTree("/through/tool"));
  // /abs leads to a folder that is missing under the root, and the loop cannot resolve, so both
  // writes fail.
  EXPECT_FALSE(platform.writeFile("/abs/secret", "overwritten"));
  EXPECT_FALSE(platform.writeFile("/loop1/file", "x"));

  EXPECT_EQ(readHostFile(linked.root() + "/outside/renamed"), "x");
  EXPECT_EQ(readHostFile(linked.root() + "/copied/mine"), "MINE");
  EXPECT_EQ(readHostFile(linked.outside() + "/secret"), "SECRET");
  EXPECT_TRUE(fs::exists(linked.outside() + "/tool"));
  std::vector<std::string> outsideNames;
  for (const auto& entry : fs::directory_iterator(linked.outside())) outsideNames.push_back(entry.path().filename());
  std::sort(outsideNames.begin(), outsideNames.end());
  // The names are sorted so the comparison ignores directory order. Any extra name would be a file
  // made outside the root.
  EXPECT_EQ(outsideNames, (std::vector<std::string>{"secret", "tool"}));
}

// The memory platform keeps a host-side area apart from its root. A secret put there must stay
// unreadable and unchanged through links that climb with .. or point absolutely.
TEST(BeneathRoot, TheMemoryPlatformNeverResolvesOutOfItsRoot) {
  testing::MemoryPlatform platform;
  platform.putHost(std::string(testing::MemoryPlatform::kTemporary) + "/outside/secret", "SECRET");
  platform.put("/outside/mine", "MINE");
  platform.makeFolder("/d");
  platform.putLink("/d/l1", "..");
  platform.putLink("/l2", "d/l1/..");
  platform.putLink("/l3", "l2/..");
  // From /, both .. stop at the root, so this link means /tmp/outside under the root, where
  // nothing exists. linkTarget below reports it that way.
  platform.putLink("/up", "../../tmp/outside");
  platform.putLink("/abs", "/outside");
  platform.putLink("/loop1", "loop2");
  platform.putLink("/loop2", "loop1");
  const Case cases[] = {
      {"/l3/outside/mine", "MINE"},  {"/l3/../tmp/outside/secret", std::nullopt},
      {"/up/secret", std::nullopt},  {"/abs/mine", "MINE"},
      {"/loop1/mine", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform.readFile(c.path), c.bytes) << c.path;
    EXPECT_EQ(platform.exists(c.path), c.bytes.has_value()) << c.path;
  }
  // /up leads to a folder absent under the root, so the listing is empty instead of showing the
  // host's.
  EXPECT_TRUE(platform.listFolder("/up").empty());
  EXPECT_EQ(platform.linkTarget("/up"), "/tmp/outside");
  EXPECT_FALSE(platform.writeFile("/up/secret", "overwritten"));
  // l3 is /, so the new file appears at /outside/new inside the root.
  EXPECT_TRUE(platform.writeFile("/l3/outside/new", "x"));
  EXPECT_EQ(platform.read("/outside/new"), "x");
  EXPECT_EQ(platform.readHost(std::string(testing::MemoryPlatform::kTemporary) + "/outside/secret"), "SECRET");
}

}  // namespace
}  // namespace corvane
