#include "core/xml_plist_reader.h"

#include <optional>
#include <string>
#include <vector>

#include "core/plist_depth.h"
#include "core/xml_plist_scalars.h"

namespace corvane {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool endsTagName(char c) { return isBlank(c) || c == '<' || c == '>'; }
bool endsTag(char c) { return c == '<' || c == '>'; }
bool endsDoctypeWord(char c) { return isBlank(c) || c == '[' || c == '>'; }

// What an open element on the way down is: the <plist> wrappers count, as
// each needs its own closing tag.
enum class Open { Plist, Dictionary, Array };

std::string_view tagOf(Open open) {
  switch (open) {
    case Open::Plist: return "plist";
    case Open::Dictionary: return "dict";
    case Open::Array: return "array";
  }
  return {};
}

// A dictionary or array being filled, and the key it goes under in its
// parent (when that is a dictionary).
struct OpenContainer {
  bool isDictionary = false;
  std::string keyInParent;
  Dictionary entries;
  Value::Array items;
};

// A piece of an element's text: the text between comments, or a CDATA
// section's content (taken as it is).
struct TextPart {
  std::string_view text;
  bool cdata = false;
};

Value finished(OpenContainer& frame) {
  if (!frame.isDictionary) return Value(std::move(frame.items));
  // Keyed archives write an object reference as {CF$UID: n}.
  if (frame.entries.size() == 1 && frame.entries.begin()->first == "CF$UID") {
    if (const int64_t* n = frame.entries.begin()->second.integer()) return Value(Uid{static_cast<uint64_t>(*n)});
  }
  return Value(std::move(frame.entries));
}

// A start or end tag: its name ("/dict" for an end tag) and whether it
// closes itself.
struct Tag {
  std::string_view name;
  bool empty = false;
};

class XmlReader {
 public:
  explicit XmlReader(std::string_view in) : in_(in) {}

  Value read();

 private:
  bool more() const { return pos_ < in_.size(); }
  bool at(std::string_view text) const { return in_.substr(pos_).starts_with(text); }
  void skipBlanks() {
    while (more() && isBlank(in_[pos_])) ++pos_;
  }
  template <typename Stop>
  void findAny(Stop stop, bool skipQuoted);
  bool find(std::string_view text, bool skipQuoted);
  bool skipDeclaration();
  bool readText(std::string_view tag, bool skipLeadingBlanks);
  std::string_view rawText();
  bool unescapedText(std::string& out);
  std::optional<Tag> readTag();
  std::optional<std::string> elementText(const Tag& tag);
  std::optional<Value> elementValue(const Tag& tag);
  std::optional<Value> closeContainer();
  bool addElement(Value value, bool isDictionary, bool isContainer, bool empty);

  std::string_view in_;
  size_t pos_ = 0;
  std::vector<TextPart> parts_;
  std::string joined_;
  // The elements open on the way down, and the containers being filled.
  std::vector<Open> path_;
  std::vector<OpenContainer> frames_;
  int openContainers_ = 0;
  bool hasRoot_ = false;
  // Whether anything stands in the innermost <plist> (an empty one is refused).
  bool plistHasContent_ = false;
  // The key the next value of the innermost dictionary goes under.
  std::optional<std::string> key_;
};

// Moves to the first character at or after pos_ that stop takes (the end
// when there is none); with skipQuoted, what stands between double quotes is
// passed over.
template <typename Stop>
void XmlReader::findAny(Stop stop, bool skipQuoted) {
  while (more()) {
    if (skipQuoted && in_[pos_] == '"') {
      pos_ = in_.find('"', pos_ + 1);
      if (pos_ == std::string_view::npos) {
        pos_ = in_.size();
        return;
      }
    }
    if (stop(in_[pos_])) return;
    ++pos_;
  }
}

// Moves to the first text at or after pos_, outside double quotes with
// skipQuoted; false when there is none. Each byte is looked at a bounded
// number of times, however many quotes come before the text.
bool XmlReader::find(std::string_view text, bool skipQuoted) {
  size_t match = in_.find(text, pos_);
  while (match != std::string_view::npos) {
    const size_t quote = skipQuoted ? in_.find('"', pos_) : std::string_view::npos;
    if (quote == std::string_view::npos || quote > match) {
      pos_ = match;
      return true;
    }
    const size_t close = in_.find('"', quote + 1);
    if (close == std::string_view::npos) return false;
    pos_ = close + 1;
    if (pos_ > match) match = in_.find(text, pos_);
  }
  return false;
}

// A comment or a DOCTYPE (with or without an internal subset), pos_ on the
// '!'; false for any other declaration or one that does not end.
bool XmlReader::skipDeclaration() {
  if (in_.size() - pos_ > 3 && at("!--")) {
    pos_ += 3;
    if (!find("-->", false)) return false;
    pos_ += 3;
    return true;
  }
  if (!(in_.size() - pos_ > 8 && at("!DOCTYPE"))) return false;
  pos_ += 8;
  while (more()) {
    findAny(endsDoctypeWord, true);
    if (!more()) return false;
    if (in_[pos_] == '[') {
      if (!find("]>", true)) return false;
      pos_ += 2;
      return true;
    }
    if (in_[pos_] == '>') {
      ++pos_;
      return true;
    }
    skipBlanks();
  }
  return true;
}

// The text of the element whose start tag ends at pos_, up to and past its
// end tag, into parts_; false when it holds an element, an unfinished
// comment or CDATA section, or ends in another tag or not at all.
bool XmlReader::readText(std::string_view tag, bool skipLeadingBlanks) {
  parts_.clear();
  if (skipLeadingBlanks) skipBlanks();
  for (;;) {
    const size_t start = pos_;
    const size_t open = in_.find('<', pos_);
    if (open == std::string_view::npos) return false;
    pos_ = open + 1;
    if (!more()) return false;
    const std::string_view before = in_.substr(start, open - start);
    if (in_[pos_] == '/') {
      ++pos_;
      if (pos_ + tag.size() >= in_.size() || !at(tag)) return false;
      pos_ += tag.size();
      skipBlanks();
      if (!more() || in_[pos_] != '>') return false;
      ++pos_;
      if (!before.empty()) parts_.push_back({before, false});
      return true;
    }
    if (in_[pos_] != '!') return false;
    ++pos_;
    if (pos_ + 1 >= in_.size()) return false;
    if (at("--")) {
      parts_.push_back({before, false});
      pos_ += 2;
      if (!find("-->", false)) return false;
      pos_ += 3;
    } else if (in_[pos_] == '[') {
      ++pos_;
      if (pos_ + 8 >= in_.size() || !at("CDATA[")) return false;
      if (!before.empty()) parts_.push_back({before, false});
      pos_ += 6;
      const size_t contentStart = pos_;
      if (!find("]]>", false)) return false;
      parts_.push_back({in_.substr(contentStart, pos_ - contentStart), true});
      pos_ += 3;
    } else {
      return false;
    }
  }
}

// The parts of the last text as they stand.
std::string_view XmlReader::rawText() {
  if (parts_.size() == 1) return parts_[0].text;
  joined_.clear();
  for (const TextPart& part : parts_) joined_ += part.text;
  return joined_;
}

// The parts of the last text with their character references replaced
// (CDATA sections as they are); false for a reference the library refuses.
bool XmlReader::unescapedText(std::string& out) {
  for (const TextPart& part : parts_) {
    if (part.cdata) {
      out += part.text;
    } else if (!appendXmlUnescaped(out, part.text)) {
      return false;
    }
  }
  return true;
}

Value XmlReader::read() {
  while (more()) {
    skipBlanks();
    if (!more()) break;
    if (in_[pos_] != '<') return {};
    ++pos_;
    if (!more()) return {};
    if (in_[pos_] == '?') {
      if (!find("?>", true)) return {};
      pos_ += 2;
      continue;
    }
    if (in_[pos_] == '!') {
      if (!skipDeclaration()) return {};
      continue;
    }
    const std::optional<Tag> tag = readTag();
    if (!tag) return {};

    if (tag->name == "plist") {
      plistHasContent_ = false;
      // A second top-level <plist> ends the reading.
      if (path_.empty() && hasRoot_) break;
      if (tag->empty) return {};
      path_.push_back(Open::Plist);
      continue;
    }
    if (tag->name == "/plist") {
      if (!plistHasContent_ || path_.empty() || path_.back() != Open::Plist) return {};
      path_.pop_back();
      continue;
    }
    plistHasContent_ = true;

    if (tag->name.starts_with('/')) {
      if (path_.empty() || tag->name.substr(1) != tagOf(path_.back())) return {};
      // The top value is complete: what follows is not looked at.
      if (std::optional<Value> top = closeContainer()) return std::move(*top);
      continue;
    }
    // A self-closed <key/> is an empty string to the library, never a key.
    if (tag->name == "key" && !tag->empty && !key_ && !frames_.empty() && frames_.back().isDictionary) {
      key_ = elementText(*tag);
      if (!key_) return {};
      continue;
    }

    std::optional<Value> value = elementValue(*tag);
    if (!value) return {};
    const bool isDictionary = tag->name == "dict";
    const bool isContainer = isDictionary || tag->name == "array";
    if (!hasRoot_) {
      hasRoot_ = true;
      // A scalar at the top is the whole list.
      if (!isContainer) return std::move(*value);
    } else if (frames_.size() > static_cast<size_t>(kPropertyListMaxDepth) || (frames_.back().isDictionary && !key_)) {
      // As deep as the readers of the result go; a dictionary's value needs its key.
      return {};
    }
    if (!addElement(std::move(*value), isDictionary, isContainer, tag->empty)) return {};
  }

  if (!path_.empty() || frames_.empty()) return {};
  // Only an empty container at the top can still be open here.
  return finished(frames_.back());
}

// After a tag's '<': its name, then anything (quoted texts whole) up to and
// past its '>'; nullopt when it does not end or its name holds a NUL.
std::optional<Tag> XmlReader::readTag() {
  const size_t nameStart = pos_;
  findAny(endsTagName, false);
  if (!more()) return std::nullopt;
  Tag tag{in_.substr(nameStart, pos_ - nameStart)};
  if (in_[pos_] != '>') findAny(endsTag, true);
  if (!more() || in_[pos_] != '>') return std::nullopt;
  tag.empty = in_[pos_ - 1] == '/';
  if (tag.empty) tag.name = tag.name.substr(0, std::min(tag.name.size(), pos_ - nameStart - 1));
  ++pos_;
  if (tag.name.find('\0') != std::string_view::npos) return std::nullopt;
  return tag;
}

// The text of a <string> or <key> element with its references replaced;
// nullopt when it is malformed or holds a NUL, which could not be written
// back as it was read.
std::optional<std::string> XmlReader::elementText(const Tag& tag) {
  std::string text;
  if (!tag.empty && !(readText(tag.name, false) && unescapedText(text))) return std::nullopt;
  if (text.find('\0') != std::string::npos) return std::nullopt;
  return text;
}

// The value of the element the tag starts, read up to and past its end tag
// (an empty one for <dict> and <array>, which are filled as they are read);
// nullopt when it is malformed or no element of a property list.
std::optional<Value> XmlReader::elementValue(const Tag& tag) {
  const std::string_view name = tag.name;
  if (name == "dict") return Value(Dictionary());
  if (name == "array") return Value(Value::Array());
  if (name == "string" || name == "key") {
    std::optional<std::string> text = elementText(tag);
    if (!text) return std::nullopt;
    return Value(std::move(*text));
  }
  // The other elements' texts are read past the blanks they start with.
  if (!tag.empty && !readText(name, true)) return std::nullopt;
  if (name == "integer") return Value(tag.empty ? int64_t{0} : xmlPlistInteger(rawText()));
  if (name == "real") return Value(tag.empty ? 0.0 : xmlPlistReal(rawText()));
  if (name == "true" || name == "false") return Value(name == "true");
  if (name == "data") return Value(Data{tag.empty ? std::string() : xmlPlistData(rawText())});
  if (name == "date") return Value(Date{tag.empty ? 0.0 : xmlPlistDate(rawText())});
  return std::nullopt;
}

// Ends the innermost container and puts it in its parent; its value when it
// was the top one.
std::optional<Value> XmlReader::closeContainer() {
  path_.pop_back();
  --openContainers_;
  OpenContainer frame = std::move(frames_.back());
  frames_.pop_back();
  Value value = finished(frame);
  if (frames_.empty()) return value;
  OpenContainer& parent = frames_.back();
  if (parent.isDictionary)
    parent.entries.set(std::move(frame.keyInParent), std::move(value));
  else
    parent.items.push_back(std::move(value));
  key_.reset();
  return std::nullopt;
}

// Puts a value in the innermost container under the waiting key, or opens
// the container it starts (an empty one at the top still takes the elements
// that follow); false when the containers nest too deep.
bool XmlReader::addElement(Value value, bool isDictionary, bool isContainer, bool empty) {
  if (isContainer && (frames_.empty() || !empty)) {
    OpenContainer frame;
    frame.isDictionary = isDictionary;
    if (!frames_.empty() && frames_.back().isDictionary) frame.keyInParent = std::move(*key_);
    frames_.push_back(std::move(frame));
  } else if (frames_.back().isDictionary) {
    frames_.back().entries.set(std::move(*key_), std::move(value));
  } else {
    frames_.back().items.push_back(std::move(value));
  }
  key_.reset();
  if (!isContainer || empty) return true;
  path_.push_back(isDictionary ? Open::Dictionary : Open::Array);
  return ++openContainers_ <= kPropertyListMaxDepth;
}

}  // namespace

Value readXmlPropertyList(std::string_view bytes) {
  // The library takes no list shorter than a binary one's header.
  if (bytes.size() < 8) return {};
  return XmlReader(bytes).read();
}

}  // namespace corvane
