#include "core/xml_plist_scalars.h"

#include <array>
#include <cstdlib>
#include <ctime>

#include "core/text.h"

namespace corvane {

namespace {

// Seconds from 1970-01-01 to 2001-01-01, the property-list epoch.
constexpr int64_t kPropertyListEpoch = 978307200;

// The character a reference's name (the text between '&' and ';') stands
// for, written to out; false when the library refuses it.
bool appendReference(std::string& out, std::string_view name) {
  if (name.empty()) return false;
  // Named ones count by their first letters, as the library compares them.
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"apos", '\''}, {"quot", '"'}, {"lt", '<'}, {"gt", '>'}};
  for (const auto& [prefix, character] : kNamed) {
    if (name.starts_with(prefix)) {
      out += character;
      return true;
    }
  }
  if (name[0] != '#' || name.size() > 8) return false;
  const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
  if (name.size() < (hex ? 3u : 2u)) return false;
  // strtoull on a copy of at most eight characters: it takes the same blanks,
  // signs and "0x" the library's call does; all of the name must be used.
  std::array<char, 9> digits{};
  const size_t skip = hex ? 2 : 1;
  name.substr(skip).copy(digits.data(), name.size() - skip);
  char* end = nullptr;
  const unsigned long long code = std::strtoull(digits.data(), &end, hex ? 16 : 10);
  if (code == 0 || code > 0x10FFFF || static_cast<size_t>(end - digits.data()) != name.size() - skip) return false;
  appendUtf8(out, static_cast<char32_t>(code));
  return true;
}

// A copy that ends in a NUL, for the C library's number readers.
std::string terminated(std::string_view text) { return std::string(text); }

}  // namespace

bool appendXmlUnescaped(std::string& out, std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t amp = text.find('&', at);
    // The library never looks at the last character for a reference.
    if (amp == std::string_view::npos || amp + 1 >= text.size()) {
      out.append(text.substr(at));
      return true;
    }
    out.append(text.substr(at, amp - at));
    const size_t semicolon = text.find(';', amp + 1);
    if (semicolon == std::string_view::npos) return false;
    if (!appendReference(out, text.substr(amp + 1, semicolon - amp - 1))) return false;
    at = semicolon + 1;
  }
  return true;
}

int64_t xmlPlistInteger(std::string_view text) {
  const std::string copy = terminated(text);
  const char* digits = copy.c_str();
  const bool negative = *digits == '-';
  if (*digits == '-' || *digits == '+') ++digits;
  const uint64_t magnitude = std::strtoull(digits, nullptr, 0);
  return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

double xmlPlistReal(std::string_view text) { return realAtStart(text).value_or(0.0); }

double xmlPlistDate(std::string_view text) {
  if (text.size() < 11 || text.size() >= 32) return static_cast<double>(-kPropertyListEpoch);
  std::tm fields{};
  const std::string copy = terminated(text);
  // A text that matches only in part keeps the fields read before the
  // mismatch, as the library's reading does.
  strptime(copy.c_str(), "%Y-%m-%dT%H:%M:%SZ", &fields);
  fields.tm_isdst = 0;
  return static_cast<double>(static_cast<int64_t>(timegm(&fields)) - kPropertyListEpoch);
}

std::string xmlPlistData(std::string_view text) {
  // -1: skipped; -2: padding, which ends the bytes of its group.
  static const std::array<int8_t, 256> kValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    values['='] = -2;
    return values;
  }();
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::array<int, 4> group{};
  size_t filled = 0;
  for (const char c : text) {
    if (c == '\0') break;
    const int value = kValues[static_cast<unsigned char>(c)];
    if (value == -1) continue;
    group[filled++] = value;
    if (filled < 4) continue;
    filled = 0;
    if (group[0] >= 0 && group[1] >= 0) out += static_cast<char>(((group[0] << 2) + (group[1] >> 4)) & 0xFF);
    if (group[1] >= 0 && group[2] >= 0) out += static_cast<char>(((group[1] << 4) + (group[2] >> 2)) & 0xFF);
    if (group[2] >= 0 && group[3] >= 0) out += static_cast<char>(((group[2] << 6) + group[3]) & 0xFF);
  }
  return out;
}

}  // namespace corvane
