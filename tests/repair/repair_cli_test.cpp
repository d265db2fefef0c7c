// corvane-cli repair, run as the user runs it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/text.h"
#include "repair/repair_test_support.h"
#include "support/cli_runner.h"

namespace corvane {
namespace {

using testing::CliRun;
using testing::CopiedSystem;
using testing::readHostFile;
using testing::readPlistFile;
using testing::runCorvaneCli;
using testing::operator+;
using testing::TempFolder;

using testing::kPlist;
using Args = std::vector<std::string>;

// The words of a command line that holds no path.
Args words(const std::string& line) { return splitText(line, " "); }

// A bundle whose provider file prescribes the test proxies.
class ProviderBundle {
 public:
  // Writes a one-line-per-setting provider text, then has the CLI itself encode it into the
  // bundle's Contents/Resources/Corvane.idx. Tests that repair assert `ok` before going on, so an
  // encoder failure shows up as a clear setup failure and not as a repair that found no provider
  // settings.
  ProviderBundle() {
    const std::string text =
        folder_.write("provider.txt", "proxy_http=proxy.example.jp:8080\nproxy_secure=proxy.example.jp:8443\n");
    std::filesystem::create_directories(path() + "/Contents/Resources");
    ok = runCorvaneCli({"provider", "encode", text, path() + "/Contents/Resources/Corvane.idx"}).status == 0;
  }
  // The bundle lives inside the temporary folder, so the path stays valid only while this object,
  // and with it folder_, exists.
  std::string path() const { return folder_.path() + "/Corvane.app"; }
  bool ok = false;

 private:
  TempFolder folder_;
};

// Runs corvane-cli on the system with its temporary folder (or tmp).
CliRun corvane(const CopiedSystem& system, const Args& args, const std::string& tmp = "") {
  // Appends --root so the run acts on the copied system and not on the host. TMPDIR points at the
  // system's own tmp folder unless another is passed; the emptiness checks on system.tmp() depend
  // on that redirection.
  return runCorvaneCli(args + Args{"--root", system.root()},
                       {.environment = {{"TMPDIR", tmp.empty() ? system.tmp() : tmp}}});
}

// Counts newline characters, so "one line" means exactly one trailing '\n'; an empty text counts 0
// and a text without a final newline counts one less than it shows.
size_t lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(RepairCommand, RepairsAndUndoes) {
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  // Every CopiedSystem is a fresh recursive copy of the named captured system, so each test, and
  // each loop pass that builds one, starts from the untouched fixture.
  CopiedSystem system("repair-10.4-new-location");
  const std::string before = system.read(kPlist);

  const CliRun repaired = corvane(system, words("repair --yes --no-pause --verbose") + Args{"--bundle", bundle.path()});
  ASSERT_EQ(repaired.status, 0) << repaired.err;
  // Compares parsed property lists, not bytes, so key order or whitespace in the written store
  // does not matter; only the values must match the expected file.
  EXPECT_EQ(readPlistFile(system.host(kPlist)),
            readPlistFile(std::string(CORVANE_TESTDATA) + "/repair/expected/repair-10.4-new-location.plist"));
  EXPECT_NE(repaired.out.find("previous store kept at /Library/Application Support/Corvane/backups/"),
            std::string::npos);
  EXPECT_EQ(repaired.err, "ExceptionsList\n");  // the system-log texts

  // The undo takes no --bundle: it works from the backup the repair left, not from the provider
  // settings.
  const CliRun undone = corvane(system, words("repair --undo --yes --no-pause"));
  ASSERT_EQ(undone.status, 0) << undone.err;
  // Byte-for-byte equality: the undo must put back the exact file, not merely an equivalent
  // property list.
  EXPECT_TRUE(system.read(kPlist) == before);
  // An undo ends with the restart steps of a repair.
  const auto log = system.toolLog();
  // Only the last four logged runs are checked, because the repair itself logs earlier tool runs
  // that the undo's restart steps follow.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(
      std::vector<std::string>(log.end() - 4, log.end()),
      (std::vector<std::string>{"scselect 0", "cat ROOT/var/run/lookupd.pid", "kill -HUP 197", "ipconfigd waitall"}));
}

// A current release has neither lookupd nor ipconfigd: the repair signals
// mDNSResponder and waits with ipconfig; when they fail the repair is done
// all the same, with a warning.
TEST(RepairCommand, OnACurrentReleaseTheStepsAfterTheInstallOnlyWarn) {
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  // Each case breaks at most one tool; an empty brokenTool means every tool runs normally and no
  // warning is expected.
  struct Case {
    std::string what, brokenTool, warning;
  } cases[] = {
      {"every tool answers", "", ""},
      {"the wait fails", "/usr/sbin/ipconfig",
       "corvane-cli repair: warning: the interfaces were not waited for: /usr/sbin/ipconfig failed (exit status 1)\n"},
      {"the reload fails", "/usr/bin/killall",
       "corvane-cli repair: warning: name lookup was not reloaded: /usr/bin/killall failed (exit status 1)\n"},
  };
  for (const auto& c : cases) {
    CopiedSystem system("repair-14.4-apple-silicon");
    // breakTool replaces the tool inside the copied system with a script that logs "broken" plus
    // its arguments and exits with status 1, which is the status the expected warnings quote.
    if (!c.brokenTool.empty()) system.breakTool(c.brokenTool);
    const std::string before = system.read(kPlist);

    const CliRun run = corvane(system, words("repair --yes --no-pause") + Args{"--bundle", bundle.path()});
    // Exit status 0 even with a broken tool: a failing reload or wait downgrades to a warning once
    // the store is installed.
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
    EXPECT_TRUE(run.out.starts_with("repaired: location \"Quorvalin\"")) << c.what << ": " << run.out;
    EXPECT_EQ(run.err, c.warning) << c.what;
    // The store did change, proving the warning came after the install and did not abort it.
    EXPECT_FALSE(system.read(kPlist) == before) << c.what;
    const auto log = system.toolLog();
    ASSERT_GE(log.size(), 2u) << c.what;
    // A broken tool logs the word "broken" in place of its own name, so the expected log line
    // swaps in that word only for the tool this case breaks.
    const std::string reload = c.brokenTool == "/usr/bin/killall" ? "broken" : "killall";
    const std::string wait = c.brokenTool == "/usr/sbin/ipconfig" ? "broken" : "ipconfig";
    EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
              (std::vector<std::string>{reload + " -HUP mDNSResponder", wait + " waitall"}))
        << c.what;

    // An undo ends with the same steps, and the same warning.
    const CliRun undone = corvane(system, words("repair --undo --yes --no-pause"));
    // The undo runs the same two steps with the same broken tool, so it must repeat exactly the
    // same single warning.
    EXPECT_EQ(undone.status, 0) << c.what << ": " << undone.err;
    EXPECT_EQ(undone.err, c.warning) << c.what;
    EXPECT_TRUE(system.read(kPlist) == before) << c.what;
  }
}

// A dry run reads the store and the provider file but must run no tool, write no private copy and
// leave the store untouched.
TEST(RepairCommand, DryRunShowsTheCopyAndInstallsNothing) {
  ProviderBundle bundle;
  CopiedSystem system("repair-10.4-new-location");
  const std::string before = system.read(kPlist);
  const CliRun run = corvane(system, Args{"repair", "--dry-run", "--bundle", bundle.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The first output line names the chosen location, the set key and the store path it would
  // replace.
  EXPECT_TRUE(run.out.starts_with("location \"Quorvalin\", set key 2, would replace " + kPlist + "\n")) << run.out;
  EXPECT_NE(run.out.find("It switches to the location \"Quorvalin\".\n"), std::string::npos) << run.out;
  // Nothing is written, not even the private copy.
  EXPECT_TRUE(std::filesystem::is_empty(system.tmp()));
  // The diff marks a changed key with "~" and an added entry with "+"; here the current set moves
  // from set 0 to set 2, the newly added set.
  EXPECT_NE(run.out.find("~ CurrentSet: \"/Sets/0\" -> \"/Sets/2\""), std::string::npos);
  EXPECT_NE(run.out.find("+ Sets/2\n"), std::string::npos);
  EXPECT_TRUE(system.read(kPlist) == before);
  EXPECT_TRUE(system.toolLog().empty());
}

// Each failure must exit with status 1, explain itself on exactly one stderr line containing the
// reason, and leave the store as it was.
TEST(RepairCommand, FailuresSayWhyAndChangeNothing) {
  ProviderBundle bundle;
  struct Case {
    std::string what, args, because;
    // Damages the copied system before the snapshot below, so "unchanged" means unchanged from the
    // spoiled state, such as the deliberately unparsable store.
    std::function<void(CopiedSystem&)> spoil;
    bool unwritableTemporaryFolder = false;
  } cases[] = {
      {"not confirmed", "repair --no-pause", "not confirmed", [](CopiedSystem&) {}},
      {"failing mv", "repair --yes --no-pause", "/bin/mv failed", [](CopiedSystem& s) { s.breakTool("/bin/mv"); }},
      {"failing chown", "repair --yes --no-pause", "/usr/sbin/chown failed",
       [](CopiedSystem& s) { s.breakTool("/usr/sbin/chown"); }},
      {"unreadable store", "repair --yes --no-pause", "cannot be read",
       [](CopiedSystem& s) { s.write(kPlist, "not a property list"); }},
      {"unwritable temporary folder", "repair --yes --no-pause", "private folder", [](CopiedSystem&) {}, true},
      {"nothing to undo", "repair --undo", "no backup", [](CopiedSystem&) {}},
      {"undo not confirmed", "repair --undo", "not confirmed",
       [](CopiedSystem& s) {
         // A backup that exists, so this undo fails for lack of confirmation and not for lack of
         // something to restore.
         s.write("/Library/Application Support/Corvane/backups/preferences-20261210-044515-1.plist", s.read(kPlist));
       }},
  };
  // Not const, because the spoil functions are called through each case.
  for (auto& c : cases) {
    CopiedSystem system("repair-10.4-new-location");
    // Runs before `before` is read, so for the unreadable-store case the comparison uses the
    // garbage text that was written.
    c.spoil(system);
    const std::string before = system.read(kPlist);
    const CliRun run = corvane(system, words(c.args) + Args{"--bundle", bundle.path()},
                               c.unwritableTemporaryFolder ? system.host(kPlist) : "");
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(lines(run.err), 1u) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.because), std::string::npos) << c.what << ": " << run.err;
    EXPECT_TRUE(system.read(kPlist) == before) << c.what;
  }
}

// A bundle with an empty Resources folder: no Corvane.idx, so there are no provider settings to
// repair with.
TEST(RepairCommand, NoProviderSettingsNoRepair) {
  TempFolder empty;
  const std::string noProvider = empty.path() + "/Corvane.app";
  std::filesystem::create_directories(noProvider + "/Contents/Resources");
  // Both the real repair and the dry run must refuse with status 1 before touching anything,
  // including the tmp folder and the tool log.
  for (const std::string& args : {std::string("repair --yes --no-pause"), std::string("repair --dry-run")}) {
    CopiedSystem system("real-macbookair6-2-wifi");
    const std::string before = system.read(kPlist);
    const CliRun run = corvane(system, words(args) + Args{"--bundle", noProvider});
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_EQ(lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("provider file"), std::string::npos) << run.err;
    EXPECT_TRUE(system.read(kPlist) == before) << args;
    EXPECT_TRUE(system.toolLog().empty()) << args;
    EXPECT_TRUE(std::filesystem::is_empty(system.tmp())) << args;
  }
}

// After one real repair the store already carries the provider settings, so a second repair or dry
// run reports a match with status 0.
TEST(RepairCommand, SecondRepairSaysTheSettingsMatchAndDoesNothing) {
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  CopiedSystem system("real-macbookpro7-1-migrated");
  const Args bundleArg = {"--bundle", bundle.path()};
  ASSERT_EQ(corvane(system, words("repair --yes --no-pause") + bundleArg).status, 0);
  const std::string repaired = system.read(kPlist);
  // The tool-log length after the first repair; later runs must not add a single entry to it.
  const size_t toolRuns = system.toolLog().size();

  for (const std::string& args : {std::string("repair --yes --no-pause"), std::string("repair --dry-run")}) {
    const CliRun again = corvane(system, words(args) + bundleArg);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("already match"), std::string::npos) << again.out;
    EXPECT_TRUE(system.read(kPlist) == repaired);
    EXPECT_EQ(system.toolLog().size(), toolRuns);
    EXPECT_TRUE(std::filesystem::is_empty(system.tmp())) << args;
  }
}

// Checks the whole backup life cycle: the undo dry run, the undo, the listing, choosing a backup
// by name, and pruning.
TEST(RepairCommand, BackupsAreListedChosenDryRunAndPruned) {
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  CopiedSystem system("real-imac11-3-two-ethernet");
  const std::string original = system.read(kPlist);
  const Args bundleArg = {"--bundle", bundle.path()};
  const std::string folder = "/Library/Application Support/Corvane/backups";
  ASSERT_EQ(corvane(system, words("repair --yes --no-pause") + bundleArg).status, 0);
  const std::string repaired = system.read(kPlist);

  // A dry run of the undo names the backup and changes nothing.
  const CliRun dry = corvane(system, words("repair --undo --dry-run"));
  EXPECT_EQ(dry.status, 0) << dry.err;
  // The undo dry run names the backup file in the backups folder and the location that the restore
  // would bring back.
  EXPECT_NE(dry.out.find("would restore " + folder + "/preferences-"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("(location \"Automatic\")"), std::string::npos) << dry.out;
  EXPECT_TRUE(system.read(kPlist) == repaired);

  ASSERT_EQ(corvane(system, words("repair --undo --yes --no-pause")).status, 0);
  EXPECT_TRUE(system.read(kPlist) == original);
  const CliRun listed = corvane(system, words("repair --backups"));
  EXPECT_EQ(listed.status, 0) << listed.err;
  // Two backups after repair plus undo: the repair's copy of the original store, then the undo's
  // copy of the repaired store.
  ASSERT_EQ(lines(listed.out), 2u) << listed.out;
  const std::string firstLine = listed.out.substr(0, listed.out.find('\n'));
  const std::string secondLine = listed.out.substr(firstLine.size() + 1);
  EXPECT_NE(firstLine.find("repair"), std::string::npos) << firstLine;
  EXPECT_NE(firstLine.find("\"Automatic\""), std::string::npos) << firstLine;
  // The listing shows each backup's size, so the repair's backup must be as long as the original
  // store.
  EXPECT_NE(firstLine.find(std::to_string(original.size()) + " bytes"), std::string::npos) << firstLine;
  EXPECT_NE(secondLine.find("undo"), std::string::npos) << secondLine;
  EXPECT_NE(secondLine.find("\"Quorvalin\""), std::string::npos) << secondLine;

  // The undo's own backup, chosen by its name, brings the repair back.
  const std::string undoBackup =
      secondLine.substr(secondLine.rfind(' ') + 1, secondLine.size() - secondLine.rfind(' ') - 2);
  // Passing a listed file name to --undo restores that specific backup, bringing back the repaired
  // store, and this restore makes a third backup.
  const CliRun chosen = corvane(system, Args{"repair", "--undo", undoBackup, "--yes", "--no-pause"});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_TRUE(system.read(kPlist) == repaired);
  // A name that matches no backup fails with status 1.
  EXPECT_EQ(corvane(system, words("repair --undo nonesuch.plist --yes")).status, 1);

  // Three backups now; keeping the newest one keeps the oldest too.
  const CliRun pruned = corvane(system, words("repair --prune 1"));
  EXPECT_EQ(pruned.status, 0) << pruned.err;
  const CliRun after = corvane(system, words("repair --backups"));
  ASSERT_EQ(lines(after.out), 2u) << after.out;
  EXPECT_EQ(after.out.substr(0, after.out.find('\n')), firstLine);
  EXPECT_NE(after.out.find("undo"), std::string::npos) << after.out;
}

// A customer's capture laid out as a folder: a captured system with the
// manifest corvane-capture writes (the live store's checksum among its
// lines) and a backup that an undo or a prune would touch.
class CapturedFolder : public CopiedSystem {
 public:
  // Adds a capture manifest, which marks the folder as a customer's capture, and a copy of the
  // store as a backup for undo and prune to find.
  explicit CapturedFolder(const std::string& name) : CopiedSystem(name) {
    write("/corvane-capture/manifest.txt",
          "capture-time: 2026-12-10T04:45:15Z\nhost: customer-mac\nscript-version: 2\nstore: " + kPlist +
              " 1234567890 4096\n");
    write(kBackup, read(kPlist));
  }
  // Every file beneath the root, by its path, with its bytes.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> all;
    // Only regular files are collected, keyed by host path, so a folder created without files
    // inside it would not show in the comparison.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root()))
      if (entry.is_regular_file()) all[entry.path().string()] = readHostFile(entry.path().string());
    return all;
  }
  static inline const std::string kBackup =
      "/Library/Application Support/Corvane/backups/preferences-20261210-044515-1.plist";
};

// Every command that would change the captured folder must exit with status 2, print only the
// refusal, and touch no file, tool or temporary folder.
TEST(RepairCommand, ACaptureIsNeverRepairedInPlace) {
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  const char* changing[] = {
      "repair --yes --no-pause",
      "repair --no-pause",  // would ask first
      "repair --undo --yes --no-pause",
      "repair --undo preferences-20261210-044515-1.plist --yes --no-pause",
      "repair --prune 0",
  };
  for (const char* args : changing) {
    CapturedFolder capture("repair-10.4-new-location");
    const auto before = capture.files();
    const CliRun run = corvane(capture, words(args) + Args{"--bundle", bundle.path()});
    // Status 2, as for usage errors: the refusal comes before any repair step, where failures exit
    // with status 1.
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.err, "corvane-cli: " + capture.root() +
                           " is a customer's capture: it is repaired through a fix kit (--kit DIR), never in place\n")
        << args;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_TRUE(capture.files() == before) << args;
    EXPECT_TRUE(capture.toolLog().empty()) << args;
    EXPECT_TRUE(std::filesystem::is_empty(capture.tmp())) << args;
  }
}

// Dry runs, the backup listing and writing a fix kit elsewhere are allowed on a capture, and none
// of them may change its files or run its tools.
TEST(RepairCommand, ACapturesReadOnlyModesAndItsKitStillWork) {
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  TempFolder kits;
  struct Case {
    std::string args, says;
  } cases[] = {
      {"repair --dry-run", "would replace " + kPlist},
      {"repair --backups", "preferences-20261210-044515-1.plist"},
      {"repair --undo --dry-run", "would restore " + CapturedFolder::kBackup},
      {"repair --kit " + kits.path() + "/kit", "fix kit written to " + kits.path() + "/kit"},
  };
  for (const auto& c : cases) {
    CapturedFolder capture("repair-10.4-new-location");
    const auto before = capture.files();
    const CliRun run = corvane(capture, words(c.args) + Args{"--bundle", bundle.path()});
    EXPECT_EQ(run.status, 0) << c.args << ": " << run.err;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.args << ": " << run.out;
    EXPECT_TRUE(capture.files() == before) << c.args;
    EXPECT_TRUE(capture.toolLog().empty()) << c.args;
  }
  // The kit case wrote its kit outside the capture; apply.sh inside it shows the kit was really
  // produced.
  EXPECT_TRUE(std::filesystem::exists(kits.path() + "/kit/apply.sh"));
}

TEST(RepairCommand, ACaptureArchiveIsNamedInTheRefusal) {
  CapturedFolder capture("repair-10.4-new-location");
  TempFolder archives;
  const std::string archive = archives.path() + "/capture.tar.gz";
  // Packs the capture folder's contents into a gzip tar archive, which is then given directly as
  // --root.
  ASSERT_EQ(testing::runProgram("tar", {"-czf", archive, "-C", capture.root(), "."}).status, 0);
  // Called without the corvane helper, so no TMPDIR is set; the refusal must come before any
  // temporary folder would be used.
  const CliRun run = runCorvaneCli({"repair", "--yes", "--root", archive});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err, "corvane-cli: " + archive +
                         " is a customer's capture: it is repaired through a fix kit (--kit DIR), never in place\n");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Every file under a host folder with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& folder) {
  // Unlike CapturedFolder::files, directories are included with empty contents, so a folder that
  // is created or removed also counts as a change.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    files[entry.path().string()] = entry.is_regular_file() ? testing::readHostFile(entry.path()) : "";
  return files;
}

TEST(RepairCommand, OneRepairAtATime) {
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  // Two backups are placed so that undo and prune do not stop early for want of a backup and
  // instead reach the lock.
  CopiedSystem system("repair-10.4-new-location");
  // A backup to undo and to prune, so that every command gets as far as the lock.
  const std::string backups = "/Library/Application Support/Corvane/backups";
  system.write(backups + "/preferences-20261201-000000-1.plist", system.read(testing::kPlist));
  system.write(backups + "/preferences-20261202-000000-1.plist", system.read(testing::kPlist));
  // The first repair's copy of the store waits, inside the lock, to be let go
  // (20 seconds at most).
  const std::string held = system.tmp() + "/held", release = system.tmp() + "/release";
  // Replaces /bin/cp in the copied system with a script that touches `held`, then polls for
  // `release` every 0.1 s for up to 200 tries (20 seconds) before running the real cp.
  system.write("/bin/cp",
               "#!/bin/sh\ntouch '" + held + "'\ni=0\nwhile [ ! -e '" + release +
                   "' ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done\nexec /bin/cp \"$@\"\n",
               true);
  // std::launch::async runs the first repair on its own thread; first.get() below waits for it and
  // returns its result.
  std::future<CliRun> first = std::async(std::launch::async, [&] {
    return corvane(system, words("repair --yes --no-pause") + Args{"--bundle", bundle.path()});
  });
  // Polls for up to 300 × 100 ms = 30 seconds, longer than the script's own 20-second wait, so a
  // slow start does not release the script before the check.
  for (int i = 0; i < 300 && !std::filesystem::exists(held); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists(held)) << "the first repair never reached its backup";

  // Snapshot taken while the first repair holds the lock, so any change by the second commands
  // would show against it.
  const std::map<std::string, std::string> before = filesUnder(system.root());
  for (const Args& second : {words("repair --yes --no-pause") + Args{"--bundle", bundle.path()},
                             words("repair --undo --yes --no-pause"), words("repair --prune 0")}) {
    const CliRun run = corvane(system, second);
    // second[1] is the option word after "repair", which names the command in failure messages.
    EXPECT_EQ(run.status, 1) << second[1];
    EXPECT_NE(run.err.find("another repair is running"), std::string::npos) << second[1] << ": " << run.err;
    EXPECT_EQ(filesUnder(system.root()), before) << second[1];
  }

  // Creating the release file lets the waiting cp script continue, so the first repair can finish.
  std::ofstream(release).put('\n');
  const CliRun done = first.get();
  EXPECT_EQ(done.status, 0) << done.err;
  // The lookup uses the host path, the key filesUnder uses, and shows that the first repair went
  // on to install a changed store.
  EXPECT_NE(system.read(testing::kPlist), before.at(system.host(testing::kPlist)));
}

const std::string kBackups = "/Library/Application Support/Corvane/backups";

// The backups' lines of `repair --backups`: id, then the file name last.
std::vector<std::pair<std::string, std::string>> listedIds(const CopiedSystem& system) {
  const CliRun listed = corvane(system, words("repair --backups"));
  EXPECT_EQ(listed.status, 0) << listed.err;
  std::vector<std::pair<std::string, std::string>> ids;
  for (const std::string& line : splitText(listed.out, "\n"))
    if (!line.empty()) ids.emplace_back(line.substr(0, line.find(' ')), line.substr(line.rfind(' ') + 1));
  return ids;
}

// Every case is a usage error: status 2, one stderr line starting with the program name and naming
// the offending option, nothing on stdout, and no file, tool run or kit folder created.
TEST(RepairOptions, MeaninglessModesAndValuesAreUsageErrorsThatChangeNothing) {
  TempFolder kits;
  const std::string kit = kits.path() + "/kit";
  struct Case {
    Args args;
    std::string says;  // the option the one line names
  } cases[] = {
      {words("repair --prune -1 --yes"), "--prune: \"-1\" is not a whole number from 0 to 100000"},
      {words("repair --prune -1"), "--prune"},
      {words("repair --prune x"), "--prune: \"x\""},
      {words("repair --prune 99999999999999999999"), "--prune: \"99999999999999999999\""},
      {words("repair --prune 100001"), "--prune: \"100001\""},
      {words("repair --prune 0x10"), "--prune: \"0x10\""},
      {words("repair --prune 1.5"), "--prune: \"1.5\""},
      {Args{"repair", "--prune", " 1"}, "--prune: \" 1\""},
      {Args{"repair", "--prune="}, "--prune"},
      {words("repair --prune 1 --prune 2"), "--prune"},
      {words("repair --undo --prune 1"), "--undo excludes --prune"},
      {words("repair --undo --backups"), "--undo excludes --backups"},
      {words("repair --undo --kit") + Args{kit}, "--undo excludes --kit"},
      {words("repair --undo a --undo b"), "--undo"},
      {words("repair --backups --prune 1"), "--backups excludes --prune"},
      {words("repair --backups --kit") + Args{kit}, "--backups excludes --kit"},
      {words("repair --backups --yes"), "--yes excludes --backups"},
      {words("repair --prune 0 --dry-run"), "--dry-run excludes --prune"},      // a prune has no dry run
      {words("repair --prune 0 --kit") + Args{kit}, "--prune excludes --kit"},  // nor is it part of a kit
      {words("repair --dry-run --backups"), "--dry-run excludes --backups"},
      {words("repair --dry-run --yes"), "--yes excludes --dry-run"},
      {words("repair --kit") + Args{kit, "--dry-run"}, "--dry-run excludes --kit"},
      {words("repair --kit") + Args{kit, "--yes"}, "--yes excludes --kit"},
      {words("check --line-only --details"), "--details excludes --line-only"},
      {words("check --lang xx"), "--lang"},
      {words("check --repair maybe"), "--repair"},
  };
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& arg : c.args) shown += arg + " ";
    CopiedSystem system("repair-10.4-new-location");
    // Backups are present so that undo and prune commands would have something to act on if the
    // option checks let them through.
    system.write(kBackups + "/preferences-20261201-000000-1.plist", system.read(kPlist));
    system.write(kBackups + "/preferences-20261202-000000-1-undo.plist", system.read(kPlist));
    const auto before = filesUnder(system.root());
    const CliRun run = corvane(system, c.args + Args{"--bundle", bundle.path()});
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(lines(run.err), 1u) << shown << run.err;
    EXPECT_TRUE(run.err.starts_with("corvane-cli: ")) << shown << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << shown << run.err;
    EXPECT_EQ(run.out, "") << shown;
    // Compares every file and folder under the root, so a partial prune or restore would be caught
    // as well as a changed store.
    EXPECT_EQ(filesUnder(system.root()), before) << shown << ": the store or the backups changed";
    EXPECT_TRUE(system.toolLog().empty()) << shown;
    // The kit folder must not be created even by the cases that name a kit.
    EXPECT_FALSE(std::filesystem::exists(kit)) << shown;
  }
}

TEST(RepairOptions, ProvidersFormatIsAWholeNumberOfTheKnownOnes) {
  TempFolder files;
  const std::string text = files.write("provider.txt", "proxy_http=proxy.example.jp:8080\n");
  // Out-of-range numbers, non-digits, hexadecimal, a sign and a decimal point are all rejected
  // before any output file is written.
  for (const char* format : {"0", "3", "x", "0x1", "-1", "1.0", ""}) {
    const CliRun run = runCorvaneCli({"provider", "encode", "--format", format, text, files.path() + "/out.idx"});
    EXPECT_EQ(run.status, 2) << format;
    EXPECT_NE(run.err.find("--format"), std::string::npos) << format << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(files.path() + "/out.idx")) << format;
  }
  // Decimal digits, leading zeros and all: "02" is 2, never octal.
  EXPECT_EQ(runCorvaneCli({"provider", "encode", "--format", "02", text, files.path() + "/out.idx"}).status, 0);
}

TEST(RepairOptions, PruneReadsItsNumberInDecimal) {
  CopiedSystem system("real-imac11-3-two-ethernet");
  // Twelve backups, one per day, with the day padded to two digits so that the names sort in date
  // order.
  for (int day = 1; day <= 12; ++day)
    system.write(kBackups + "/preferences-202612" + (day < 10 ? "0" : "") + std::to_string(day) + "-000000-1.plist",
                 system.read(kPlist));
  // "010" is ten backups (and the oldest), not octal eight.
  const CliRun run = corvane(system, words("repair --prune 010"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "kept the newest 10 backups and the oldest\n");
  EXPECT_EQ(listedIds(system).size(), 11u);
}

TEST(BackupIdsOnTheCommandLine, EveryListedIdIsTakenByAnUndo) {
  CopiedSystem system("repair-10.4-new-location");
  const std::string store = system.read(kPlist);
  // Backups of one second, of both kinds and stores, and two left by an
  // earlier version that numbered each store apart.
  for (const char* file : {"preferences-20261210-044515-1.plist", "preferences-20261210-044515-2-undo.plist",
                           "preferences-20261210-044515-3.xml", "preferences-20261211-092254-1.plist",
                           "preferences-20261211-092254-1.xml"})
    system.write(kBackups + "/" + file, store);
  // Each listed id must be unique and must resolve, in an undo dry run, to the very file listed on
  // its line.
  const auto ids = listedIds(system);
  ASSERT_EQ(ids.size(), 5u);
  std::set<std::string> unique;
  for (const auto& [id, file] : ids) {
    EXPECT_TRUE(unique.insert(id).second) << id << " is listed twice";
    const CliRun dry = corvane(system, Args{"repair", "--undo", id, "--dry-run"});
    EXPECT_EQ(dry.status, 0) << id << ": " << dry.err;
    EXPECT_TRUE(dry.out.starts_with("would restore " + kBackups + "/" + file + " ")) << id << ": " << dry.out;
  }
  // Where stamp and number alone identify a backup, the id is the short stamp-and-number form
  // without kind or extension.
  EXPECT_EQ(ids[0].first, "20261210-044515-1");
  EXPECT_EQ(ids[1].first, "20261210-044515-2");
  // Two backups share stamp and number and differ only in extension, so the short form would name
  // both; each is listed by its whole file name instead.
  EXPECT_EQ(ids[3].first, "preferences-20261211-092254-1.plist");
  EXPECT_TRUE(system.read(kPlist) == store);
  EXPECT_TRUE(system.toolLog().empty());
}

// After a repair and its undo, the newest backup is the undo's own, so a plain --undo has nothing
// left to undo.
TEST(BackupIdsOnTheCommandLine, NothingLeftToUndoNamesABackupThatCanStillBePutBack) {
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  CopiedSystem system("real-imac11-3-two-ethernet");
  ASSERT_EQ(corvane(system, words("repair --yes --no-pause") + Args{"--bundle", bundle.path()}).status, 0);
  ASSERT_EQ(corvane(system, words("repair --undo --yes --no-pause")).status, 0);
  const std::string undone = system.read(kPlist);

  const CliRun again = corvane(system, words("repair --undo --yes --no-pause"));
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(lines(again.err), 1u) << again.err;
  EXPECT_NE(again.err.find("nothing is left to undo"), std::string::npos) << again.err;
  const auto ids = listedIds(system);
  ASSERT_EQ(ids.size(), 2u);
  // The error points to the first listed backup, in the "--undo <id>" form, as one that can still
  // be restored.
  EXPECT_NE(again.err.find("--undo " + ids[0].first + ")"), std::string::npos) << again.err;
  EXPECT_TRUE(system.read(kPlist) == undone);
  // The id quoted in the error is accepted by an undo dry run.
  EXPECT_EQ(corvane(system, Args{"repair", "--undo", ids[0].first, "--dry-run"}).status, 0);
}

// A command that prints its answer fails, and says so, when standard output
// cannot be written (a full disk).
TEST(RepairOptions, AnAnswerThatCannotBeWrittenIsAFailure) {
  ProviderBundle bundle;
  ASSERT_TRUE(bundle.ok);
  TempFolder kits;
  const Args bundleArg = {"--bundle", bundle.path()};
  // Covers every command that prints an answer: the dry runs, the listing, prune, repair and undo.
  const std::vector<Args> commands = {
      words("repair --dry-run") + bundleArg,
      words("repair --undo --dry-run"),
      words("repair --undo 20261201-000000-1 --dry-run"),
      words("repair --backups"),
      words("repair --prune 5"),
      words("repair --yes --no-pause") + bundleArg,
      words("repair --undo --yes --no-pause"),
  };
  for (const auto& args : commands) {
    std::string shown;
    for (const auto& arg : args) shown += arg + " ";
    CopiedSystem system("repair-10.4-new-location");
    // The backup that the explicit id in the command list names, so that undo command has
    // something to restore.
    system.write(kBackups + "/preferences-20261201-000000-1.plist", system.read(kPlist));
    // Standard output goes to /dev/full, where every write fails with no space left, so the
    // program must notice the failed write and exit with status 1.
    const CliRun run = runCorvaneCli(args + Args{"--root", system.root()},
                                     {.environment = {{"TMPDIR", system.tmp()}}, .outputFile = "/dev/full"});
    EXPECT_EQ(run.status, 1) << shown << run.err;
    EXPECT_NE(run.err.find("could not be written"), std::string::npos) << shown << run.err;
  }
  // The kit case runs against a capture, where --kit is allowed, with its output sent to /dev/full
  // as well.
  CapturedFolder capture("repair-10.4-new-location");
  const CliRun kit =
      runCorvaneCli(words("repair --kit") + Args{kits.path() + "/kit", "--root", capture.root()} + bundleArg,
                    {.outputFile = "/dev/full"});
  EXPECT_EQ(kit.status, 1) << kit.err;
  EXPECT_NE(kit.err.find("could not be written"), std::string::npos) << kit.err;
}

}  // namespace
}  // namespace corvane
