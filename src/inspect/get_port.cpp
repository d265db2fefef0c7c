/*
 * Finds and reads the configuration store and answers small questions from it. loadStore picks the
 * file by OS version, trying the newer path first unless the version is known to be before 10.3.
 * storeProblem walks the same files in the same order to explain a failure. The readers that take
 * a Platform load the store afresh and pass it to the overload that takes the store.
 */
#include "inspect/get_port.h"

#include "core/os_version.h"
#include "core/plist_io.h"
#include "core/text.h"

namespace corvane {

namespace {

// The store's root dictionary at a path, or absent. Returned by moving: a
// conditional expression here would copy the whole store.
Value readStoreFile(const Platform& platform, std::string_view path) {
  Value root = readPropertyList(platform, path);
  if (!root.isDictionary()) return Value();
  return root;
}

Value emptyDictionary() { return Value(Dictionary()); }

// What is wrong with one store file, "" when it reads as a dictionary.
std::string fileProblem(const Platform& platform, std::string_view path) {
  const std::string name(path);
  // The entry itself is checked first, so a link is told apart from what it points to.
  switch (platform.entryKind(path)) {
    case EntryKind::missing: return name + " is missing";
    case EntryKind::folder: return name + " is a folder";
    case EntryKind::link:
      // exists follows the link; a link that resolves falls through to the checks on its target.
      if (!platform.exists(path)) return name + " is a link that leads nowhere or in a loop";
      break;
    case EntryKind::file:
    case EntryKind::other: break;
  }
  // Reached for files, other entries and resolved links; a link to a folder ends here.
  if (platform.isDirectory(path)) return name + " leads to a folder";
  const std::optional<std::string> bytes = platform.readFile(path);
  if (!bytes) return name + " cannot be read";
  const Value root = parsePropertyList(*bytes);
  if (root.isAbsent()) return name + " is not a property list";
  if (!root.isDictionary()) return name + " holds no dictionary";
  return "";
}

bool newerLayoutFirst(const Platform& platform) { return !osVersionKnown(platform) || osAtLeast(platform, "10.3"); }

}  // namespace

bool osVersionKnown(const Platform& platform) { return platform.productVersion().isString(); }

std::string storeProblem(const Platform& platform) {
  std::string problems;
  for (std::string_view path : {kStorePath, kOldStorePath}) {
    // Before 10.3 only the old path is described, matching loadStore.
    if (path == kStorePath && !newerLayoutFirst(platform)) continue;
    const std::string problem = fileProblem(platform, path);
    // One readable file is enough: loadStore would have used it, so there is nothing to report.
    if (problem.empty()) return "";
    // Problems are joined with "; ", such as ".../preferences.plist is missing;
    // .../preferences.xml is missing".
    problems += (problems.empty() ? "" : "; ") + problem;
  }
  return problems;
}

Value loadStore(const Platform& platform) {
  Value store;
  if (newerLayoutFirst(platform)) store = readStoreFile(platform, kStorePath);
  // The old file is read whenever no dictionary came from the newer one, and also when the newer
  // one was skipped before 10.3.
  if (store.isAbsent()) store = readStoreFile(platform, kOldStorePath);
  return store;
}

Value getCurrentSet(const Platform& platform) { return getCurrentSet(loadStore(platform)); }

Value getCurrentSet(const Value& store) {
  // [""] for an empty or absent store tells it apart from a location without a service order,
  // which gives [].
  if (store.count() == 0) return Value::strings({""});
  std::string setKey = lastPathComponent(store["CurrentSet"].text());
  const Value& network = store["Sets"][setKey]["Network"];
  const Value& order = network["Global"]["IPv4"]["ServiceOrder"];
  const Value& links = network["Service"];

  Value serviceIDs(Value::Array{});
  if (const auto* references = order.array()) {
    for (const Value& reference : *references) {
      const Value& link = links[reference.text()]["__LINK__"];
      if (reference.isString() && link.isString()) serviceIDs.append(lastPathComponent(link.text()));
    }
  }
  return serviceIDs;
}

Value getServiceAndKey(const Platform& platform, std::string_view serviceID) {
  return getServiceAndKey(loadStore(platform), serviceID);
}

Value getServiceAndKey(const Value& store, std::string_view serviceID) {
  // A count of 0 covers both absent and empty stores.
  if (store.count() == 0) return emptyDictionary();
  const Value& service = store["NetworkServices"][serviceID];
  if (!service.isDictionary()) return Value();
  // An inactive service reads as an empty dictionary, which callers skip by its count.
  if (service["__INACTIVE__"].intValue() == 1) return emptyDictionary();
  return service;
}

Value getType(const Platform& /*platform*/, const Value& service) {
  // The Platform is not used; the triple is read only from the service's Interface dictionary.
  const Value& interface = GetSubDictionary(service, "Interface");
  return Value::strings(
      {interface["UserDefinedName"].text(), interface["Type"].text(), interface["DeviceName"].text()});
}

std::string getServiceID(Platform& platform) {
  // A fresh reading is made on each call, so ps runs every time.
  ToolReadings readings;
  return getServiceID(platform, readings);
}

std::string getServiceID(Platform& platform, ToolReadings& readings) { return pppServiceIDOf(platform, readings); }

}  // namespace corvane
