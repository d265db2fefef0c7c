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

  std::string_view in_;
  size_t pos_ = 0;
  std::vector<TextPart> parts_;
  std::string joined_;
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
  std::vector<Open> path;
  std::vector<OpenContainer> frames;
  int openContainers = 0;
  bool hasRoot = false;
  // Whether anything stands in the innermost <plist> (an empty one is refused).
  bool plistHasContent = false;
  std::optional<std::string> key;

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

    // A tag: its name, then anything (quoted texts whole) up to its '>'.
    const size_t nameStart = pos_;
    findAny(endsTagName, false);
    if (!more()) return {};
    std::string_view tag = in_.substr(nameStart, pos_ - nameStart);
    if (in_[pos_] != '>') findAny(endsTag, true);
    if (!more() || in_[pos_] != '>') return {};
    const bool empty = in_[pos_ - 1] == '/';
    if (empty) tag = tag.substr(0, std::min(tag.size(), pos_ - nameStart - 1));
    ++pos_;
    if (tag.find('\0') != std::string_view::npos) return {};

    if (tag == "plist") {
      plistHasContent = false;
      // A second top-level <plist> ends the reading.
      if (path.empty() && hasRoot) break;
      if (empty) return {};
      path.push_back(Open::Plist);
      continue;
    }
    if (tag == "/plist") {
      if (!plistHasContent || path.empty() || path.back() != Open::Plist) return {};
      path.pop_back();
      continue;
    }
    plistHasContent = true;

    if (tag.starts_with('/')) {
      if (path.empty() || tag.substr(1) != tagOf(path.back())) return {};
      path.pop_back();
      --openContainers;
      OpenContainer frame = std::move(frames.back());
      frames.pop_back();
      Value value = finished(frame);
      // The top value is complete: what follows is not looked at.
      if (frames.empty()) return value;
      OpenContainer& parent = frames.back();
      if (parent.isDictionary)
        parent.entries.set(std::move(frame.keyInParent), std::move(value));
      else
        parent.items.push_back(std::move(value));
      key.reset();
      continue;
    }

    const bool isDictionary = tag == "dict";
    const bool isContainer = isDictionary || tag == "array";
    Value value;
    if (isContainer) {
      if (isDictionary)
        value = Value(Dictionary());
      else
        value = Value(Value::Array());
    } else if (tag == "string" || tag == "key") {
      std::string text;
      if (!empty && !(readText(tag, false) && unescapedText(text))) return {};
      // A text holding a NUL could not be written back as it was read.
      if (text.find('\0') != std::string::npos) return {};
      // A self-closed <key/> is an empty string to the library, never a key.
      if (tag == "key" && !empty && !key && !frames.empty() && frames.back().isDictionary) {
        key = std::move(text);
        continue;
      }
      value = Value(std::move(text));
    } else if (tag == "integer") {
      if (!empty && !readText(tag, true)) return {};
      value = Value(empty ? int64_t{0} : xmlPlistInteger(rawText()));
    } else if (tag == "real") {
      if (!empty && !readText(tag, true)) return {};
      value = Value(empty ? 0.0 : xmlPlistReal(rawText()));
    } else if (tag == "true" || tag == "false") {
      if (!empty && !readText(tag, true)) return {};
      value = Value(tag == "true");
    } else if (tag == "data") {
      if (!empty && !readText(tag, true)) return {};
      value = Value(Data{empty ? std::string() : xmlPlistData(rawText())});
    } else if (tag == "date") {
      if (!empty && !readText(tag, true)) return {};
      value = Value(Date{empty ? 0.0 : xmlPlistDate(rawText())});
    } else {
      return {};
    }

    if (!hasRoot) {
      hasRoot = true;
      // A scalar at the top is the whole list.
      if (!isContainer) return value;
    } else {
      // As deep as the readers of the result go.
      if (frames.size() > static_cast<size_t>(kPropertyListMaxDepth)) return {};
      if (frames.back().isDictionary && !key) return {};
    }
    const bool opens = isContainer && (frames.empty() || !empty);
    if (opens) {
      // An empty container at the top still takes the elements that follow.
      OpenContainer frame;
      frame.isDictionary = isDictionary;
      if (!frames.empty() && frames.back().isDictionary) frame.keyInParent = std::move(*key);
      frames.push_back(std::move(frame));
    } else if (frames.back().isDictionary) {
      frames.back().entries.set(std::move(*key), std::move(value));
    } else {
      frames.back().items.push_back(std::move(value));
    }
    if (isContainer && !empty) {
      path.push_back(isDictionary ? Open::Dictionary : Open::Array);
      if (++openContainers > kPropertyListMaxDepth) return {};
    }
    key.reset();
  }

  if (!path.empty() || frames.empty()) return {};
  // Only an empty container at the top can still be open here.
  return finished(frames.back());
}

}  // namespace

Value readXmlPropertyList(std::string_view bytes) {
  // The library takes no list shorter than a binary one's header.
  if (bytes.size() < 8) return {};
  return XmlReader(bytes).read();
}

}  // namespace corvane
