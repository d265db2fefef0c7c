#pragma once
// The texts inside an XML property list's scalar elements turned into values,
// each as the property-list library reads them (so that a file reads the same
// whichever reader meets it), in time linear in the text and independent of
// the process's locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Appends text with its character references replaced: &amp; &lt; &gt;
// &quot; &apos; (a name that starts with one of these counts as it) and
// numeric ones (&#65; &#x41;, up to U+10FFFF, written as UTF-8). False, with
// out left partly written, for a reference the library refuses: an '&'
// without a ';' after it, an empty or unknown name, a numeric reference of
// 0, past U+10FFFF or with text after its digits. An '&' that ends the text
// stays as it is.
bool appendXmlUnescaped(std::string& out, std::string_view text);

// <integer>: an optional sign, then decimal, 0x-hex or 0-octal digits up to
// the first other character; too large a number saturates. Negative numbers
// and those past INT64_MAX keep their 64-bit pattern.
int64_t xmlPlistInteger(std::string_view text);

// <real>: a decimal or hex floating-point number, inf or nan, up to the first
// other character; 0 when there is none.
double xmlPlistReal(std::string_view text);

// <date>: "YYYY-MM-DDTHH:MM:SSZ" as seconds since 2001-01-01 UTC. Fields the
// text does not give stay zero (as a partly matching text does in the
// library); a text shorter than 11 or longer than 31 bytes is the Unix epoch.
double xmlPlistDate(std::string_view text);

// <data>: base64 whose blanks and unknown characters are skipped, up to the
// first NUL; a group of four with padding gives the bytes its characters
// complete, and an unfinished last group gives none.
std::string xmlPlistData(std::string_view text);

}  // namespace corvane
