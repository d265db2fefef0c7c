/*
 * Reads a regular file into a string, from a path or from an open descriptor, and gives no result
 * for a read error or for anything that is not a regular file. readWholeFile opens the path and
 * hands the descriptor to readWholeOpenFile, while readOpenFileStart keeps only the first bytes
 * and says whether more followed.
 */
#include "core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace corvane {

std::optional<std::string> readWholeFile(const std::string& hostPath, size_t maxBytes) {
  // O_NONBLOCK: opening a pipe found in place of a file must not wait for a writer.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes = readWholeOpenFile(fd, maxBytes);
  ::close(fd);
  return bytes;
}

std::optional<std::string> readWholeOpenFile(int fd, size_t maxBytes) {
  struct stat st {};
  // Refused before any read, so a pipe or device never blocks the loop.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    // Checked before appending, so a file of exactly maxBytes passes and one byte more fails as a
    // whole.
    if (got < 0 || bytes.size() + static_cast<size_t>(got) > maxBytes) return std::nullopt;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

std::optional<std::string> readOpenFileStart(int fd, size_t maxBytes, bool& cut) {
  cut = false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string bytes;
  char buffer[64 * 1024];
  // One byte past the limit tells whether there is more.
  const size_t wanted = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  while (bytes.size() < wanted) {
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, wanted - bytes.size()));
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  if (bytes.size() > maxBytes) {
    cut = true;
    bytes.resize(maxBytes);
  }
  return bytes;
}

}  // namespace corvane
