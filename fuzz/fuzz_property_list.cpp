// Property lists of any kind of damage: parsed into the program's values,
// written out again in both forms, and the binary one read back to the same
// value. An XML list is read by the program's reader as the property-list
// library reads it.

#include <cstdlib>

#include "core/plist_io.h"
#include "fuzz_root.h"
#include "support/same_value.h"
#include "support/xml_reader_agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  const std::string_view bytes = fuzzing::bytesOf(data, size);
  if (!bytes.starts_with("bplist") && !testing::xmlReadersDisagree(bytes).empty()) std::abort();
  const Value value = parsePropertyList(bytes);
  if (value.isAbsent()) return 0;
  const std::string xml = toXmlPropertyList(value);
  const std::string binary = toBinaryPropertyList(value);
  // What the program writes it must read back as it was (the binary writer
  // refuses texts that are not UTF-8).
  if (!binary.empty() && !testing::sameValue(parsePropertyList(binary), value)) std::abort();
  // The XML writer keeps dates to the second only: no comparison.
  (void)xml;
  return 0;
}
