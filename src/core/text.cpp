/*
 * Text helpers: number reading that ignores the locale, splitting and joining, path pieces, ASCII
 * lowercasing, UTF-8 encoding and "%@" formatting. The functions share no state, apart from
 * realAtStart's C locale, which is made once on its first call. realAtStart uses untilNul, and the
 * others stand alone.
 */
#include "core/text.h"

#include <locale.h>

#include <cctype>
#include <climits>
#include <cstdlib>

namespace corvane {

std::optional<double> realAtStart(std::string_view text) {
  // The C locale keeps '.' as the decimal point whatever locale the process runs in. If it cannot
  // be made, plain strtod and the current locale are used.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // strtod needs a NUL-terminated string, so the text is copied, cut at its first NUL.
  const std::string copy(untilNul(text));
  char* end = nullptr;
  const double value = c ? strtod_l(copy.c_str(), &end, c) : std::strtod(copy.c_str(), &end);
  // When strtod consumed nothing (for example on "abc"), end stays at the start, which means there
  // is no number.
  if (end == copy.c_str()) return std::nullopt;
  return value;
}

int32_t intValueOfText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping at INT32_MAX + 1 keeps long digit runs from overflowing int64 and still lets
    // "-2147483648" give exactly INT32_MIN, while "2147483648" gives INT32_MAX.
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;  // saturate, keep scanning
  }
  if (negative) return value > INT32_MAX ? INT32_MIN : static_cast<int32_t>(-value);
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // An empty separator would match at every position and never advance, so the whole text becomes
  // one piece.
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    pieces.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  // The text after the last separator is always added, so "a,,b" gives "a", "", "b" and "a," gives
  // "a", "".
  pieces.emplace_back(text.substr(start));
  return pieces;
}

std::string joinTexts(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i) joined += separator;
    joined += pieces[i];
  }
  return joined;
}

std::string lastPathComponent(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string folderOfPath(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // A slash only at position 0 ("/a") gives the root, not an empty text.
  return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

std::string asciiLowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // For example, U+20AC gives the bytes E2 82 AC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string_view untilNul(std::string_view text) {
  size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

std::string formatText(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // A '%' not followed by '@', including one that ends the format, is copied as it is. For
    // example, "%@ of %@" with {"3"} gives "3 of ".
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
      if (next < args.size()) out += args[next];
      ++next;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace corvane
