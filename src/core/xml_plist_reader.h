#pragma once
// Reading an XML property list into the program's values in one pass, in
// time and memory linear in its size, whatever its shape (a dictionary of a
// million keys included).
//
// It takes and refuses what the property-list library takes and refuses, and
// gives the same values (its leniencies included: attributes and unknown
// declarations are passed over, text after the top value is not looked at, a
// file with no top <plist> is read from its first element), with these
// differences, each on a fault of the library's:
// - a key or string that holds a NUL refuses the file (the library cuts a key
//   there);
// - a date outside the library's 32-bit seconds keeps its true value;
// - a <data> or <date> split by a comment is read whole (the library reads its
//   first part only), and one holding nothing but a comment is empty;
// - a tag name that holds a NUL refuses the file;
// - numbers are read the same under any locale.
// Nesting deeper than kPropertyListMaxDepth refuses the file, as the other
// readers do.

#include <string_view>

#include "core/plist_value.h"

namespace corvane {

// The value of the XML property list in bytes; absent when the library would
// refuse it (see above), or when it is nested too deep.
Value readXmlPropertyList(std::string_view bytes);

}  // namespace corvane
