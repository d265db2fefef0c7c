/*
 * Serializes a property-list value to XML, writes it into a fresh private folder under the
 * temporary folder, and proves it by reading the file back and reparsing it. The returned
 * PrivateCopy carries the folder, path and bytes that the install and removePrivateCopy use later;
 * on any failure what was made is removed first.
 */
#include "repair/private_copy.h"

#include "core/plist_io.h"

namespace corvane {

Result<PrivateCopy> writePrivateCopy(Platform& platform, const std::string& fileName, const Value& value) {
  PrivateCopy copy;
  copy.bytes = toXmlPropertyList(value);
  // Empty output from toXmlPropertyList is taken as a value that cannot be written.
  if (copy.bytes.empty()) return fail("copyNotWritten", "the repaired store cannot be written as a property list");

  const auto folder = platform.makePrivateHostFolder(platform.temporaryFolder(), "corvane-repair-");
  if (!folder) return fail("copyNotWritten", folder.error().sentence);
  copy.folder = *folder;
  copy.path = copy.folder + "/" + fileName;

  // Mode 0644 whatever the umask: the installed store is read by every user.
  std::string failure;
  if (const auto written = platform.writeHostFile(copy.path, copy.bytes, 0644); !written) {
    failure = written.error().sentence;
  } else if (platform.readHostFile(copy.path) != copy.bytes || !(parsePropertyList(copy.bytes) == value)) {
    failure = "the repaired copy does not read back as written: " + copy.path;
  }
  if (failure.empty()) return copy;
  removePrivateCopy(platform, copy);
  return fail("copyNotWritten", failure);
}

void removePrivateCopy(Platform& platform, const PrivateCopy& copy) {
  // Each part is removed only when set, so a copy whose folder was never made removes nothing.
  if (!copy.path.empty()) platform.removeHostFile(copy.path);
  if (!copy.folder.empty()) platform.removeHostFolder(copy.folder);
}

}  // namespace corvane
