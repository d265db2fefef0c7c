#pragma once
// The platform on the host: the only implementation that reaches the host's
// files, processes, clock and system log. System paths are opened under the
// root without ever leaving it (core/beneath_root.h); tools run in process
// groups of their own, within a time limit and an output cap.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform_base.h"

namespace corvane {

class HostPlatform : public PlatformBase {
 public:
  // The home folder, when options.home is empty: $HOME for the root "/",
  // the one a capture's manifest names, else /Users/user.
  explicit HostPlatform(PlatformOptions options = {});
  ~HostPlatform() override;

  std::optional<std::string> resolvedHostPath(std::string_view systemPath) const override;

  std::optional<std::string> readFile(std::string_view systemPath) const override;
  bool exists(std::string_view systemPath) const override;
  bool isDirectory(std::string_view systemPath) const override;
  std::vector<std::string> listFolder(std::string_view systemPath) const override;
  std::vector<FolderEntry> listFolderEntries(std::string_view systemPath) const override;
  EntryKind entryKind(std::string_view systemPath) const override;
  std::optional<std::string> linkTarget(std::string_view systemPath) const override;

  Result<std::unique_ptr<PlatformLock>> tryLockRoot() override;

  ToolRun runToolWithin(std::optional<double> seconds, std::string_view systemPath,
                        const std::vector<std::string>& args) override;
  void stopTools() override;

  std::string temporaryFolder() const override;

  bool writeFile(std::string_view systemPath, std::string_view bytes) override;
  bool renamePath(std::string_view fromSystemPath, std::string_view toSystemPath) override;
  bool removeTree(std::string_view systemPath) override;
  bool copyTree(std::string_view fromSystemPath, std::string_view toSystemPath) override;

  std::optional<std::string> readHostFile(const std::string& hostPath) const override;
  Result<> writeHostFile(const std::string& hostPath, std::string_view bytes, unsigned mode = 0644) override;
  Result<> makeHostFolders(const std::string& hostPath) override;
  Result<std::string> makePrivateHostFolder(const std::string& parent, std::string_view prefix) override;
  bool removeHostFile(const std::string& hostPath) override;
  bool removeHostFolder(const std::string& hostPath) override;
  bool removeHostTree(const std::string& hostPath) override;
  Result<> renameHostPath(const std::string& from, const std::string& to) override;
  std::optional<std::string> reserveHostFile(const std::string& folder, std::string_view prefix,
                                             unsigned mode = 0644) override;
  std::unique_ptr<HostFileWriter> openHostFileForWriting(const std::string& hostPath) override;

  int launchProgram(const std::string& hostPath, const std::vector<std::string>& args = {}) override;

  // The system log too, when the options ask for it.
  void log(std::string_view text) const override;
  void pause(double seconds) override;
  std::time_t now() const override;

  DiskFigures diskFigures(std::string_view systemPath) const override;

  // The first maxBytes bytes of the regular file at a system path, opened
  // under the root like readFile; cut tells that it holds more. nullopt when
  // it is missing, not a regular file or unreadable.
  std::optional<std::string> readFileStart(std::string_view systemPath, size_t maxBytes, bool& cut) const;

 protected:
  // The output of the root's own /bin/df -k, for a system folder that has
  // one.
  std::optional<std::vector<RecordedVolume>> readRecordedVolumes() const override;

 private:
  // Reads the tool's output and error until it exits, the time limit, the
  // output cap or stopTools; true when it exited (status then holds how).
  bool readWhileToolRuns(const std::string& tool, double seconds, int pid, int outFd, int errFd, ToolRun& run,
                         std::string& output, int& status);
  // Logs a time-out or a capped output, and remembers the tool that timed out.
  void noteToolEnd(const std::string& tool, double seconds, const ToolRun& run);

  std::atomic<int> runningGroup_{0};
  mutable std::once_flag syslogOpened_;
};

}  // namespace corvane
