/*
 * Wraps the POSIX calls for host file work: replacing a file through a temporary one, removing and
 * copying trees without following links, making temporary names and folders, starting a program
 * and waiting for it, and taking advisory folder locks. Path-based functions open the parent
 * folder as a descriptor and pass its last component to the *At functions. Those resolve each name
 * against an open folder, level by level, down to kMaxTreeDepth. Failures come back as Result
 * values that systemFailure builds from errno, while the boolean functions report only whether
 * they succeeded.
 */
#include "core/host_files.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "core/beneath_root.h"

#include "core/host_signals.h"
#include "core/text.h"

// The process environment, handed unchanged to posix_spawn.
extern char** environ;

namespace corvane {

namespace fs = std::filesystem;

namespace {

// A failed call: what was done, the path, the system's message.
std::unexpected<Failure> systemFailure(std::string cause, const std::string& what, const std::string& path,
                                       int error = errno) {
  // error defaults to errno at the moment of the call. Callers that run close or unlink first save
  // errno beforehand, since those calls can overwrite it.
  return fail(std::move(cause), what + " " + path + ": " + std::strerror(error));
}

// Loops over partial writes and retries EINTR. A zero return counts as failure so the loop cannot
// spin forever.
bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A rename is durable only once the folder that holds the name is on disk.
void syncFolder(int folder) {
  // Reopened through "." because the folder may be an O_PATH descriptor, which fsync does not
  // accept. Failures are ignored.
  const UniqueFd fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

// Six random letters and digits, as mkstemp would choose.
std::string randomName() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  // sizeof counts the terminating NUL, so the last index is sizeof - 2, covering the 62 letters
  // and digits.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name(6, ' ');
  for (char& c : name) c = kLetters[pick(random)];
  return name;
}

// Deeper folders than this are not entered (each level holds a descriptor).
constexpr int kMaxTreeDepth = 256;

// A folder inside `folder` opened for listing without following a link,
// made enterable first when it was unpacked without permission to.
UniqueFd openFolderForChange(int folder, const std::string& name, const struct stat& st) {
  // A folder without read or execute permission fails with EACCES. An O_PATH open needs no such
  // permission, so the mode is raised through that descriptor's /proc entry, and the folder is
  // then reopened through it.
  UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd && errno == EACCES) {
    const UniqueFd path(::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!path) return fd;
    // chmod of the descriptor's own entry: no name to swap for a link.
    ::chmod(("/proc/self/fd/" + std::to_string(path.get())).c_str(), (st.st_mode & 07777) | S_IRWXU);
    fd = UniqueFd(::openat(path.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  // Owner rwx is added to the original permission bits, because removing entries inside a folder
  // needs write and search permission on it.
  if (fd) ::fchmod(fd.get(), (st.st_mode & 07777) | S_IRWXU);
  return fd;
}

// The names in an open folder ("." and ".." left out).
std::vector<std::string> namesInFolder(int folder) {
  std::vector<std::string> names;
  // fdopendir takes over its descriptor and closedir closes it, so a duplicate is used to keep the
  // caller's descriptor open. The duplicate shares the file offset, which rewinddir resets in case
  // an earlier listing moved it.
  const int copy = ::dup(folder);
  DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (!dir) {
    if (copy >= 0) ::close(copy);
    return names;
  }
  ::rewinddir(dir);
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool removeTreeBelow(int folder, const std::string& name, int depth) {
  struct stat st {};
  // A name that is already gone counts as removed.
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) {
    // Beyond this depth nothing is removed and the call fails.
    if (depth >= kMaxTreeDepth) return false;
    const UniqueFd inside = openFolderForChange(folder, name, st);
    if (inside)
      for (const auto& entry : namesInFolder(inside.get())) removeTreeBelow(inside.get(), entry, depth + 1);
    return ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
  }
  // Files, links and other non-folders are unlinked themselves, never followed.
  return ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
}

bool copyFileContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || !writeAll(to, std::string_view(buffer, static_cast<size_t>(n)))) return false;
  }
}

// from is an open descriptor of the source, and name is the new entry to create in `to`. A regular
// file is created with O_EXCL, so an existing name fails. Owner read and write are added so the
// copy can be written even when the source mode lacks them, and the exact mode is set after the
// contents.
bool copyTreeBelow(int from, int to, const std::string& name, int depth) {
  struct stat st {};
  if (::fstat(from, &st) != 0) return false;
  const mode_t mode = st.st_mode & 07777;
  if (S_ISREG(st.st_mode)) {
    const UniqueFd target(
        ::openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode | S_IRUSR | S_IWUSR));
    return target && copyFileContents(from, target.get()) && ::fchmod(target.get(), mode) == 0;
  }
  // Pipes, devices, sockets and anything deeper than kMaxTreeDepth fail the copy.
  if (!S_ISDIR(st.st_mode) || depth >= kMaxTreeDepth) return false;
  // Made owner-only first so entries can be created inside. Its own mode is set only after the
  // contents, on the last lines.
  if (::mkdirat(to, name.c_str(), S_IRWXU) != 0) return false;
  const UniqueFd made(::openat(to, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!made) return false;
  for (const auto& entry : namesInFolder(from)) {
    struct stat inner {};
    if (::fstatat(from, entry.c_str(), &inner, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(inner.st_mode)) {
      char target[4096];
      // One byte is kept free for the terminating NUL that readlinkat does not write. The link is
      // recreated with the same target text.
      const ssize_t n = ::readlinkat(from, entry.c_str(), target, sizeof target - 1);
      if (n < 0) return false;
      target[n] = '\0';
      if (::symlinkat(target, made.get(), entry.c_str()) != 0) return false;
      continue;
    }
    // O_NOFOLLOW refuses a name that became a link after the fstatat check. O_NONBLOCK keeps a
    // pipe from blocking the open, and such a pipe then fails in the recursive call.
    const UniqueFd source(::openat(from, entry.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    // The first failure stops the copy and leaves what was already copied in place.
    if (!source || !copyTreeBelow(source.get(), made.get(), entry, depth + 1)) return false;
  }
  const UniqueFd setMode(::openat(made.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return setMode && ::fchmod(setMode.get(), mode) == 0;
}

}  // namespace

Result<> writeHostFileAtomically(const std::string& hostPath, std::string_view bytes, unsigned mode) {
  const std::string folder = folderOfPath(hostPath);
  const UniqueFd folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd) return systemFailure("cannotWrite", "cannot create a file in", folder);
  return writeFileAtomicallyAt(folderFd.get(), lastPathComponent(hostPath), bytes, mode, hostPath);
}

Result<> writeFileAtomicallyAt(int folder, const std::string& name, std::string_view bytes, unsigned mode,
                               const std::string& shownPath) {
  // O_EXCL under a fresh name: never through an existing file or link.
  std::string temporary;
  int fd = -1;
  // Up to 100 names are tried. Only EEXIST leads to a new random name, and any other error stops
  // at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = "." + name + "." + randomName();
    // 0600 keeps others from reading the temporary file before its final mode is set.
    fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return systemFailure("cannotWrite", "cannot create a file in", folderOfPath(shownPath));
  // The mode must not depend on the umask.
  if (!writeAll(fd, bytes) || ::fchmod(fd, static_cast<mode_t>(mode)) != 0 || ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlinkat(folder, temporary.c_str(), 0);
    return systemFailure("cannotWrite", "cannot write", shownPath, error);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return systemFailure("cannotWrite", "cannot write", shownPath, error);
  }
  // A rename within one folder replaces the target in a single step.
  if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder, temporary.c_str(), 0);
    return systemFailure("cannotWrite", "cannot replace", shownPath, error);
  }
  // A failure to flush the folder is not reported.
  syncFolder(folder);
  return {};
}

Result<> renameHostPath(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return {};
  return fail("cannotRename", std::strerror(errno));
}

bool removeHostFile(const std::string& hostPath) { return ::unlink(hostPath.c_str()) == 0; }

bool removeHostFolder(const std::string& hostPath) { return ::rmdir(hostPath.c_str()) == 0; }

bool removeHostTree(const std::string& hostPath) {
  const UniqueFd folder(::open(folderOfPath(hostPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  // When the parent cannot be opened, the result is true only if lstat also finds nothing at the
  // path.
  if (!folder) return ::lstat(hostPath.c_str(), &st) != 0;
  return removeTreeAt(folder.get(), lastPathComponent(hostPath));
}

bool removeTreeAt(int folder, const std::string& name) { return removeTreeBelow(folder, name, 0); }

Result<> makeHostFolders(const std::string& hostPath) {
  std::error_code error;
  // The error_code overload does not throw, and a folder that already exists is no error.
  fs::create_directories(hostPath, error);
  if (error) return fail("cannotMakeFolder", "cannot make " + hostPath + ": " + error.message());
  return {};
}

Result<> copyHostTree(const std::string& from, const std::string& to) {
  // Opened for reading rather than O_PATH, because copyTreeBelow reads and lists through it.
  // O_NONBLOCK keeps a pipe from blocking.
  const UniqueFd source(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!source) return systemFailure("cannotCopy", "cannot copy", from);
  const UniqueFd target(::open(folderOfPath(to).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!target) return systemFailure("cannotCopy", "cannot copy " + from + " to", to);
  return copyTreeAt(source.get(), target.get(), lastPathComponent(to), to);
}

Result<> copyTreeAt(int from, int to, const std::string& name, const std::string& shownPath) {
  if (copyTreeBelow(from, to, name, 0)) return {};
  return systemFailure("cannotCopy", "cannot copy to", shownPath);
}

Result<std::string> makePrivateHostFolder(const std::string& parent, std::string_view prefix) {
  std::string pattern = parent + "/" + std::string(prefix) + "XXXXXX";
  // mkdtemp replaces the XXXXXX inside pattern itself, which is why the string's buffer is passed.
  // The chmod result is ignored.
  if (!::mkdtemp(pattern.data())) return systemFailure("cannotMakeFolder", "cannot make a private folder in", parent);
  ::chmod(pattern.c_str(), 0700);
  return pattern;
}

std::optional<std::string> reserveHostFile(const std::string& folder, std::string_view prefix, unsigned mode) {
  std::string pattern = folder + "/" + std::string(prefix) + "XXXXXX";
  // The file is left empty and closed, and only its name is kept. The fchmod result is ignored.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  ::fchmod(fd, static_cast<mode_t>(mode));
  ::close(fd);
  return pattern;
}

std::FILE* openHostFileForWriting(const std::string& hostPath) { return std::fopen(hostPath.c_str(), "wb"); }

int launchHostProgram(const std::string& hostPath, const std::vector<std::string>& args) {
  std::string path = hostPath;
  std::vector<std::string> words(args);
  // posix_spawn takes non-const char pointers, so the path and the arguments are copied into
  // writable strings first. The path is argv[0].
  std::vector<char*> argv{path.data()};
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  short flags = 0;
  // Flags that giveChildDefaultSignals sets on the attributes are applied on the next line.
  giveChildDefaultSignals(attributes, flags);
  posix_spawnattr_setflags(&attributes, flags);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  int status = 0;
  // waitpid is retried when a signal interrupts it.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child killed by a signal also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int lockHostFolder(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  // The descriptor stays open because an flock lock belongs to the open file and is released when
  // that file is closed.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid() || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void unlockHostFolder(int lock) {
  if (lock >= 0) ::close(lock);
}

bool processIsRunning(long pid) {
  if (pid <= 0) return false;
  // Signal 0 checks for the process without sending anything. EPERM means the process exists but
  // belongs to another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

long ownProcessId() { return static_cast<long>(::getpid()); }

}  // namespace corvane
