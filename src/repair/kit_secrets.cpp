/*
 * Walks a repaired store and turns each value that stands for a captured secret into its bare
 * placeholder string, because apply.sh can only swap whole "<string>placeholder</string>"
 * elements. Marker indexes the manifest's secrets by placeholder (with the type) and, for numeric
 * ones, by marker number. mark recurses through dictionaries and arrays and first asks
 * asPlaceholder whether the value itself is a placeholder. known checks each one against the
 * manifest and records it. The first refusal ends the walk, and markSecretsForKit passes it on.
 */
#include "repair/kit_secrets.h"

#include <algorithm>
#include <map>
#include <optional>

#include "core/text.h"

namespace corvane {
namespace {

constexpr std::string_view kOpening = "@@corvane-secret:";

class Marker {
 public:
  explicit Marker(const std::vector<CapturedSecret>& secrets) {
    for (const auto& secret : secrets) {
      types_[secret.placeholder] = secret.type;
      // A numeric secret is matched by the number the capture wrote in its place. A malformed
      // placeholder is filed under "", which std::to_string never produces, so it is never
      // matched.
      if (secret.type == "integer" || secret.type == "real") numbers_[secretMarkerNumber(secret.placeholder)] = secret;
    }
  }

  // The value with each secret as its placeholder text; fails at the first
  // placeholder that cannot be put back.
  Result<Value> mark(const Value& value) {
    // A placeholder value is replaced whole before its contents are examined, so a one-item array
    // or one-key dictionary holding a placeholder becomes a single string.
    const Result<std::optional<std::string>> found = asPlaceholder(value);
    if (!found) return fail(found.error());
    if (*found) return Value(**found);
    if (const Dictionary* dictionary = value.dictionary()) {
      Dictionary marked;
      for (const auto& [key, item] : *dictionary) {
        // apply.sh replaces placeholders only inside <string> elements, so one inside a key could
        // never be put back.
        if (key.find(kOpening) != std::string::npos) return refuse("a placeholder in a key");
        Result<Value> markedItem = mark(item);
        if (!markedItem) return markedItem;
        marked.set(key, std::move(*markedItem));
      }
      return Value(std::move(marked));
    }
    if (const Value::Array* array = value.array()) {
      Value::Array marked;
      for (const Value& item : *array) {
        Result<Value> markedItem = mark(item);
        if (!markedItem) return markedItem;
        marked.push_back(std::move(*markedItem));
      }
      return Value(std::move(marked));
    }
    // Anything that is not a placeholder, a dictionary or an array is copied unchanged.
    return value;
  }

  const std::vector<std::string>& found() const { return found_; }

 private:
  using Found = Result<std::optional<std::string>>;

  static std::unexpected<Failure> refuse(std::string why) { return fail("secretNotRestorable", std::move(why)); }

  // The placeholder a value stands for, when it is one.
  Found asPlaceholder(const Value& value) {
    if (const std::string* text = value.string()) return fromText(*text, "string");
    if (const Data* data = value.data()) {
      if (data->bytes.find(kOpening) == std::string::npos) return std::nullopt;
      return fromText(data->bytes, "data", true);
    }
    if (const int64_t* number = value.integer()) return fromNumber(std::to_string(*number), "integer");
    if (const double* number = value.real()) {
      // Only a whole real can be a marker. Its integer digits are looked up in the same map as
      // integers, and known then checks that the manifest's type is "real".
      if (*number != static_cast<double>(static_cast<int64_t>(*number))) return std::nullopt;
      return fromNumber(std::to_string(static_cast<int64_t>(*number)), "real");
    }
    // An array or dictionary stands for a secret only in the exact one-element shape; for the
    // dictionary, that is a "corvane-secret" string.
    if (const Value::Array* array = value.array())
      if (array->size() == 1 && (*array)[0].isString() && isPlaceholder((*array)[0].text()))
        return known((*array)[0].text(), "array");
    if (const Dictionary* dictionary = value.dictionary())
      if (dictionary->size() == 1 && dictionary->find("corvane-secret") &&
          dictionary->find("corvane-secret")->isString())
        return known(dictionary->find("corvane-secret")->text(), "dict");
    return std::nullopt;
  }

  static bool isPlaceholder(const std::string& text) {
    // There must be something between the opening and the closing "@@", and no other "@@" after
    // the opening: "@@corvane-secret:A@@" passes, "@@corvane-secret:A@@B@@" does not.
    return text.starts_with(kOpening) && text.size() > kOpening.size() + 2 && text.ends_with("@@") &&
           text.find("@@", kOpening.size()) == text.size() - 2;
  }

  Found known(const std::string& placeholder, const std::string& type) {
    const auto it = types_.find(placeholder);
    if (it == types_.end())
      return refuse("the store holds a placeholder the capture's manifest does not list (" + placeholder +
                    "): capture again with this corvane-capture");
    if (it->second != type)
      return refuse("the placeholder " + placeholder + " stands for a value of type " + it->second + ", not " + type);
    // Keeps first-seen order without duplicates, so a secret used twice is listed once.
    if (std::find(found_.begin(), found_.end(), placeholder) == found_.end()) found_.push_back(placeholder);
    return placeholder;
  }

  // A text that is a placeholder, or a string holding the placeholder of
  // its URL's password (one placeholder, perhaps more than once).
  Found fromText(const std::string& text, const std::string& type, bool whole = false) {
    const size_t at = text.find(kOpening);
    if (at == std::string::npos) return std::nullopt;
    if (isPlaceholder(text)) return known(text, type);
    const size_t end = text.find("@@", at + kOpening.size());
    // Data must be exactly the placeholder. A string may embed one, as a URL's password, but only
    // when a closing "@@" follows.
    if (whole || end == std::string::npos) return refuse("a placeholder inside a value that cannot be put back whole");
    const std::string placeholder = text.substr(at, end + 2 - at);
    // Every occurrence of the opening must start this same placeholder.
    for (size_t next = text.find(kOpening); next != std::string::npos; next = text.find(kOpening, next + 1))
      if (text.compare(next, placeholder.size(), placeholder) != 0)
        return refuse("a text holding two different placeholders");
    return known(placeholder, type);
  }

  Found fromNumber(const std::string& number, const std::string& type) {
    const auto it = numbers_.find(number);
    // A number that is not a known marker is an ordinary value, not a refusal.
    if (it == numbers_.end()) return std::nullopt;
    return known(it->second.placeholder, type);
  }

  std::map<std::string, std::string> types_;
  std::map<std::string, CapturedSecret> numbers_;
  std::vector<std::string> found_;
};

}  // namespace

std::string secretMarkerNumber(const std::string& placeholder) {
  // "@@corvane-secret:ID:FILE:N@@"
  if (!placeholder.ends_with("@@")) return "";
  const std::vector<std::string> parts = splitText(placeholder.substr(0, placeholder.size() - 2), ":");
  if (parts.size() < 4) return "";
  const std::string& file = parts[parts.size() - 2];
  const std::string& number = parts.back();
  const auto digits = [](const std::string& text, size_t width) {
    return !text.empty() && text.size() <= width &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // FILE may have at most 5 digits and N at most 6, so the zero padding below never goes negative.
  if (!digits(file, 5) || !digits(number, 6)) return "";
  // For FILE "1" and N "2": "-7319" + "00001" + "000002" gives "-731900001000002".
  return "-7319" + std::string(5 - file.size(), '0') + file + std::string(6 - number.size(), '0') + number;
}

Result<MarkedSecrets> markSecretsForKit(const Value& store, const std::vector<CapturedSecret>& secrets) {
  Marker marker(secrets);
  Result<Value> marked = marker.mark(store);
  // On success, placeholders lists each secret the store uses, in the order the walk met them.
  if (!marked) return fail(marked.error());
  return MarkedSecrets{std::move(*marked), marker.found()};
}

}  // namespace corvane
