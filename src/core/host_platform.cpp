/*
 * Implements the platform's file, lock, log, clock and disk calls against the host, with system
 * paths opened beneath the root through the beneath-root helpers so that links never lead out of
 * it. Reads open the path itself and hand the descriptor to the file-read helpers. Writes,
 * renames, removals and copies first open the parent folder beneath the root and then act on the
 * last name relative to that descriptor. Calls taking host paths pass straight to the host-file
 * helpers, and a root other than the system takes its home folder and disk figures from what the
 * capture recorded.
 */
#include "core/host_platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif
#include <syslog.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "core/beneath_root.h"
#include "core/capture_manifest.h"
#include "core/file_read.h"
#include "core/host_files.h"

namespace corvane {

HostPlatform::HostPlatform(PlatformOptions options) : PlatformBase(options) {
  // An explicit home from the options wins and nothing here overrides it.
  if (!options.home.empty()) return;
  if (rootIsSystem()) {
    const char* env = std::getenv("HOME");
    // An unset or empty $HOME falls back to "/".
    setHomeFolder(env && *env ? env : "/");
  } else if (const auto manifest = parseCaptureManifest(HostPlatform::readFile(kCaptureManifestPath).value_or(""));
             manifest && !manifest->home.empty()) {
    // The manifest is read through this class's own readFile, beneath the root; a missing or
    // unparsable manifest, or one with an empty home, sets no home here.
    setHomeFolder(manifest->home);
  }
}

HostPlatform::~HostPlatform() = default;

// For the system root the path maps directly; otherwise links are resolved without leaving the
// root and the result, a path inside it, is prefixed with root(). nullopt when resolution fails.
std::optional<std::string> HostPlatform::resolvedHostPath(std::string_view systemPath) const {
  if (rootIsSystem()) return hostPath(systemPath);
  const auto resolved = resolveBeneath(root(), cleanSystemPath(systemPath), true);
  if (!resolved) return std::nullopt;
  return root() + *resolved;
}

namespace {

// A system path opened under the root (core/beneath_root.h).
UniqueFd openUnder(const std::string& root, std::string_view systemPath, int flags, bool followLast) {
  // followLast decides whether a link in the last component is followed; the path is cleaned
  // first.
  return openBeneath(root, cleanSystemPath(systemPath), flags, followLast);
}

ParentBeneath parentUnder(const std::string& root, std::string_view systemPath) {
  // Yields the opened parent folder and the last name, so callers act with *at calls on a name
  // whose folder cannot be swapped for one outside the root.
  return openParentBeneath(root, cleanSystemPath(systemPath));
}

}  // namespace

std::optional<std::string> HostPlatform::readFile(std::string_view systemPath) const {
  // O_NONBLOCK: opening a pipe found in place of a file must not wait for a writer.
  const UniqueFd fd = openUnder(root(), systemPath, O_RDONLY | O_NONBLOCK, true);
  // A path that cannot be opened beneath the root reads as nullopt.
  if (!fd) return std::nullopt;
  return readWholeOpenFile(fd.get());
}

std::optional<std::string> HostPlatform::readFileStart(std::string_view systemPath, size_t maxBytes, bool& cut) const {
  // cut is reset first so a failed open never leaves a true from an earlier call.
  cut = false;
  const UniqueFd fd = openUnder(root(), systemPath, O_RDONLY | O_NONBLOCK, true);
  if (!fd) return std::nullopt;
  std::optional<std::string> bytes = readOpenFileStart(fd.get(), maxBytes, cut);
  return bytes;
}

bool HostPlatform::exists(std::string_view systemPath) const {
  // O_PATH needs no read permission, so this tells only that the path resolves beneath the root, a
  // final link followed.
  return static_cast<bool>(openUnder(root(), systemPath, O_PATH, true));
}

bool HostPlatform::isDirectory(std::string_view systemPath) const {
  // O_DIRECTORY makes the open fail on anything that is not a folder, including a link to a file.
  return static_cast<bool>(openUnder(root(), systemPath, O_PATH | O_DIRECTORY, true));
}

std::vector<std::string> HostPlatform::listFolder(std::string_view systemPath) const {
  std::vector<std::string> names;
  // The names keep the sorted order listFolderEntries gives them.
  for (auto& entry : listFolderEntries(systemPath)) names.push_back(std::move(entry.name));
  return names;
}

namespace {

// Whether the file system holding an open path is mounted from another
// machine. Unknown kinds count as local.
bool isNetworkFileSystem(int fd) {
#if defined(__linux__)
  struct statfs fs {};
  // A failing fstatfs counts as local.
  if (::fstatfs(fd, &fs) != 0) return false;
  // The cast through uint32_t lets a sign-extended f_type still equal its 32-bit constant.
  switch (static_cast<uint64_t>(static_cast<uint32_t>(fs.f_type))) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x564C:      // NCP
    case 0x5346414F:  // AFS
    case 0x73757245:  // Coda
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
      return true;
    default: return false;
  }
#else
  (void)fd;
  // Off Linux no file system counts as network.
  return false;
#endif
}

// Devices, pipes and sockets all come out as other.
EntryKind kindOfMode(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::link;
  if (S_ISDIR(mode)) return EntryKind::folder;
  if (S_ISREG(mode)) return EntryKind::file;
  return EntryKind::other;
}

}  // namespace

std::vector<FolderEntry> HostPlatform::listFolderEntries(std::string_view systemPath) const {
  std::vector<FolderEntry> entries;
  UniqueFd folder = openUnder(root(), systemPath, O_RDONLY | O_DIRECTORY, true);
  // fdopendir takes over the descriptor only on success, which is why release waits until dir is
  // known; on failure UniqueFd still closes it.
  DIR* dir = folder ? ::fdopendir(folder.get()) : nullptr;
  if (!dir) return entries;
  folder.release();
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    EntryKind kind = EntryKind::other;
    switch (entry->d_type) {
      case DT_DIR: kind = EntryKind::folder; break;
      case DT_REG: kind = EntryKind::file; break;
      case DT_LNK: kind = EntryKind::link; break;
      case DT_UNKNOWN: {
        // Some file systems leave the kind out of the listing.
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW reports a link as a link, matching DT_LNK; when fstatat fails the
        // kind stays other.
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) kind = kindOfMode(st.st_mode);
        break;
      }
      default: break;
    }
    entries.push_back({std::move(name), kind});
  }
  ::closedir(dir);
  // readdir order depends on the file system; sorting by name makes listings repeatable, so
  // entries read as "b", "a" come back as "a", "b".
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

EntryKind HostPlatform::entryKind(std::string_view systemPath) const {
  // The last link is not followed, so a link reports link rather than its target's kind; any open
  // or fstat failure reads as missing.
  const UniqueFd fd = openUnder(root(), systemPath, O_PATH, false);
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0) return EntryKind::missing;
  return kindOfMode(st.st_mode);
}

std::optional<std::string> HostPlatform::linkTarget(std::string_view systemPath) const {
  std::string clean = cleanSystemPath(systemPath);
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  // Trailing slashes are stripped first so "/etc/link/" names the link; the root itself is no
  // link.
  if (clean == "/") return std::nullopt;
  // A relative target is taken from the folder the link is really in.
  std::optional<std::string> folder = clean.substr(0, clean.rfind('/') + 1);
  // Under another root the folder's own links are resolved first, so a relative target is joined
  // to the folder the link really sits in.
  if (!rootIsSystem()) folder = resolveBeneath(root(), *folder, true);
  if (!folder) return std::nullopt;
  const UniqueFd at = openBeneath(root(), *folder, O_PATH | O_DIRECTORY, false);
  char buffer[4096];
  const std::string name = clean.substr(clean.rfind('/') + 1);
  const ssize_t n = at ? ::readlinkat(at.get(), name.c_str(), buffer, sizeof buffer) : -1;
  // A count equal to the buffer size may be a cut target, so it fails like an error or an empty
  // target.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return std::nullopt;
  std::string target(buffer, static_cast<size_t>(n));
  // A relative target is joined to the link's folder before cleaning; an absolute one is cleaned
  // as it stands.
  if (target.front() != '/') target = *folder + "/" + target;
  std::string resolved = cleanSystemPath(target);
  while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
  return resolved;
}

std::string HostPlatform::temporaryFolder() const {
  const char* env = std::getenv("TMPDIR");
  std::string folder = env && *env ? env : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool HostPlatform::writeFile(std::string_view systemPath, std::string_view bytes) {
  const ParentBeneath parent = parentUnder(root(), systemPath);
  // The bytes are written atomically relative to the opened parent with mode 0644; an unopenable
  // parent fails at once.
  return parent.folder &&
         writeFileAtomicallyAt(parent.folder.get(), parent.name, bytes, 0644, hostPath(systemPath)).has_value();
}

bool HostPlatform::renamePath(std::string_view fromSystemPath, std::string_view toSystemPath) {
  const ParentBeneath from = parentUnder(root(), fromSystemPath);
  const ParentBeneath to = parentUnder(root(), toSystemPath);
  // Both parents must open beneath the root; the rename then works on names relative to each.
  return from.folder && to.folder &&
         ::renameat(from.folder.get(), from.name.c_str(), to.folder.get(), to.name.c_str()) == 0;
}

bool HostPlatform::removeTree(std::string_view systemPath) {
  const ParentBeneath parent = parentUnder(root(), systemPath);
  // An unopenable parent counts as success only when the path really is missing.
  if (!parent.folder) return entryKind(systemPath) == EntryKind::missing;
  return removeTreeAt(parent.folder.get(), parent.name);
}

bool HostPlatform::copyTree(std::string_view fromSystemPath, std::string_view toSystemPath) {
  // O_NONBLOCK keeps a pipe found at the source from blocking the open.
  const UniqueFd from = openUnder(root(), fromSystemPath, O_RDONLY | O_NONBLOCK, true);
  const ParentBeneath to = parentUnder(root(), toSystemPath);
  return from && to.folder && copyTreeAt(from.get(), to.folder.get(), to.name, hostPath(toSystemPath)).has_value();
}

namespace {

// flock on the root folder itself: nothing to make (a lock file beside the
// backups would need administrator rights on "/" and could be planted as a
// link), the same folder however the root is named, let go when the
// descriptor closes, also when the process dies.
class RootFolderLock : public PlatformLock {
 public:
  explicit RootFolderLock(UniqueFd fd) : fd_(std::move(fd)) {}

 private:
  // The lock lasts as long as this descriptor stays open; destroying the object closes it.
  UniqueFd fd_;
};

}  // namespace

Result<std::unique_ptr<PlatformLock>> HostPlatform::tryLockRoot() {
  const std::string folder = rootIsSystem() ? "/" : root();
  // O_CLOEXEC keeps spawned tools from inheriting the descriptor and with it the lock.
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
    return std::unique_ptr<PlatformLock>(std::make_unique<RootFolderLock>(std::move(fd)));
  const int error = errno;
  // Busy only when the folder opened and flock would have blocked; any other failure, an open
  // failure included, is cannotLock.
  const bool busy = fd && error == EWOULDBLOCK;
  return fail(busy ? "busy" : "cannotLock", "cannot lock " + folder + ": " + std::strerror(error));
}

std::optional<std::string> HostPlatform::readHostFile(const std::string& hostPath) const {
  return readWholeFile(hostPath);
}

Result<> HostPlatform::writeHostFile(const std::string& hostPath, std::string_view bytes, unsigned mode) {
  return writeHostFileAtomically(hostPath, bytes, mode);
}

Result<> HostPlatform::makeHostFolders(const std::string& hostPath) { return corvane::makeHostFolders(hostPath); }

Result<std::string> HostPlatform::makePrivateHostFolder(const std::string& parent, std::string_view prefix) {
  return corvane::makePrivateHostFolder(parent, prefix);
}

bool HostPlatform::removeHostFile(const std::string& hostPath) { return corvane::removeHostFile(hostPath); }

bool HostPlatform::removeHostFolder(const std::string& hostPath) { return corvane::removeHostFolder(hostPath); }

bool HostPlatform::removeHostTree(const std::string& hostPath) { return corvane::removeHostTree(hostPath); }

Result<> HostPlatform::renameHostPath(const std::string& from, const std::string& to) {
  return corvane::renameHostPath(from, to);
}

std::optional<std::string> HostPlatform::reserveHostFile(const std::string& folder, std::string_view prefix,
                                                         unsigned mode) {
  return corvane::reserveHostFile(folder, prefix, mode);
}

namespace {

// Owns the FILE it is given and closes it on destruction unless close already did.
class StdioFileWriter : public HostFileWriter {
 public:
  explicit StdioFileWriter(std::FILE* file) : file_(file) {}
  ~StdioFileWriter() override {
    if (file_) std::fclose(file_);
  }
  bool write(std::string_view bytes) override {
    // A short write reports false.
    return file_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  }
  bool close() override {
    // The exchange makes a second close return false and keeps the destructor from closing again.
    std::FILE* file = std::exchange(file_, nullptr);
    return file && std::fclose(file) == 0;
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::unique_ptr<HostFileWriter> HostPlatform::openHostFileForWriting(const std::string& hostPath) {
  std::FILE* file = corvane::openHostFileForWriting(hostPath);
  if (!file) return nullptr;
  return std::make_unique<StdioFileWriter>(file);
}

int HostPlatform::launchProgram(const std::string& hostPath, const std::vector<std::string>& args) {
  return launchHostProgram(hostPath, args);
}

void HostPlatform::log(std::string_view text) const {
  if (options().syslog) {
    // The copy gives syslog a NUL-terminated string, passed through "%s" so any percent signs in
    // the text stay literal.
    const std::string line(text);
    // call_once opens the syslog connection once even when several threads log.
    std::call_once(syslogOpened_, [] { ::openlog("corvane", LOG_PID, LOG_USER); });
    ::syslog(LOG_NOTICE, "%s", line.c_str());
  }
  // The base log runs whether or not syslog is on.
  PlatformBase::log(text);
}

std::time_t HostPlatform::now() const { return std::time(nullptr); }

void HostPlatform::pause(double seconds) {
  // Non-positive waits, disabled pauses and pauses after stopTools return at once.
  if (pausesEnabled() && seconds > 0 && !toolsStopped())
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

DiskFigures HostPlatform::diskFigures(std::string_view systemPath) const {
  DiskFigures figures;
  // Recorded volumes answer alone: a path on no recorded volume gives unknown figures rather than
  // the host disk's.
  if (const auto& volumes = recordedVolumes()) {
    if (const RecordedVolume* volume = volumeHolding(*volumes, cleanSystemPath(systemPath))) {
      figures.totalBytes = volume->totalBytes;
      figures.freeBytes = volume->freeBytes;
      figures.known = true;
    }
    return figures;
  }
  const UniqueFd fd = openUnder(root(), systemPath, O_PATH, true);
  struct statvfs fs {};
  if (!fd || ::fstatvfs(fd.get(), &fs) != 0) return figures;
  // Both sizes are in fragment units; f_bavail counts blocks free to unprivileged users. 1000
  // blocks of 4096 bytes give 4096000 bytes.
  figures.totalBytes = static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize;
  figures.freeBytes = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  figures.known = true;
  // Taken from the same descriptor, so it describes the file system the path itself is on.
  figures.networkShare = isNetworkFileSystem(fd.get());
  return figures;
}

std::optional<std::vector<RecordedVolume>> HostPlatform::readRecordedVolumes() const {
  // The host's own root has no recorded volumes; its figures come from statvfs.
  if (rootIsSystem()) return std::nullopt;
  // The root's own df, a regular file (followed like the host follows a
  // path, but never out of the root).
  const UniqueFd df = openUnder(root(), "/bin/df", O_PATH, true);
  struct stat st {};
  // Only a regular file inside the root is run; a link leading out fails the open.
  if (!df || ::fstat(df.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // The tool run changes nothing the readers see; it is the platform's own.
  const ToolRun run = const_cast<HostPlatform*>(this)->HostPlatform::runToolWithin(std::nullopt, "/bin/df", {"-k"});
  return parseDfOutput(run.output);
}

}  // namespace corvane
