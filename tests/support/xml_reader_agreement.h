#pragma once
// Whether the program's XML property-list reader reads bytes as the
// property-list library does: both refuse them, or both give the same value
// (keys in the same order). The reader's documented differences pass:
// - it may refuse where the library takes a file that holds a NUL (a key or a
//   tag name cut short there by the library);
// - it may take a file the library's nesting check refuses for what follows
//   the top value (the reader stops there);
// - a date the library cannot hold (outside 32-bit seconds) may differ;
// - in a file with comments or CDATA sections a <data> or <date> may differ
//   (the library reads such a value's first part only).

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/plist_depth.h"
#include "core/plist_io.h"
#include "core/xml_plist_reader.h"
#include "support/same_value.h"

namespace corvane::testing {

namespace agreement {

inline bool dateFitsLibrary(double seconds) {
  return seconds >= std::numeric_limits<int32_t>::min() && seconds <= std::numeric_limits<int32_t>::max();
}

// Same shape, same keys in the same order, same scalars up to the allowed
// differences.
inline bool agrees(const Value& ours, const Value& library, bool splitTexts) {
  if (ours.date() && library.date()) {
    if (splitTexts || !dateFitsLibrary(ours.date()->seconds)) return true;
    return sameValue(ours, library);
  }
  if (ours.data() && library.data() && splitTexts) return true;
  if (ours.dictionary() && library.dictionary()) {
    const auto& a = ours.dictionary()->entries();
    const auto& b = library.dictionary()->entries();
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].first != b[i].first || !agrees(a[i].second, b[i].second, splitTexts)) return false;
    return true;
  }
  if (ours.array() && library.array()) {
    if (ours.array()->size() != library.array()->size()) return false;
    for (size_t i = 0; i < ours.array()->size(); ++i)
      if (!agrees((*ours.array())[i], (*library.array())[i], splitTexts)) return false;
    return true;
  }
  return sameValue(ours, library);
}

}  // namespace agreement

// Empty when the two readers agree on bytes (an XML property list or any
// other text that is not a binary one); otherwise what differs.
inline std::string xmlReadersDisagree(std::string_view bytes) {
  const Value ours = readXmlPropertyList(bytes);
  const Value library = parsePropertyListWithLibrary(bytes);
  if (ours.isAbsent() && library.isAbsent()) return {};
  if (ours.isAbsent()) {
    if (bytes.find('\0') != std::string_view::npos) return {};
    return "only the library reads it";
  }
  if (library.isAbsent()) {
    if (propertyListNestsDeeperThan(bytes)) return {};
    return "only the program's reader reads it";
  }
  const bool splitTexts =
      bytes.find("<!--") != std::string_view::npos || bytes.find("<![CDATA[") != std::string_view::npos;
  if (agreement::agrees(ours, library, splitTexts)) return {};
  return "the values differ: ours " + toXmlPropertyList(ours) + " the library's " + toXmlPropertyList(library);
}

}  // namespace corvane::testing
