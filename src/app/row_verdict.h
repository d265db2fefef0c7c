#pragma once
// A row's verdict as its check made it, recorded once: the result code and
// why the row shows a fault. The report, the text and the window read it;
// none of them works the cause out again.

#include <string>
#include <vector>

#include "app/line_check.h"
#include "core/localized_strings.h"

namespace corvane {

struct RowVerdict {
  std::string code;  // the row's five-digit result code, "" for none
  // Why the row shows a fault: a stable id ("" for no fault), the key of its
  // sentence ("cause.<key>", the id itself unless one cause has two
  // sentences) and the sentence's arguments.
  std::string causeId;
  std::string causeKey;
  std::vector<std::string> causeArgs;

  bool hasCause() const { return !causeId.empty(); }
  // The cause's sentence in the language of strings.
  std::string sentence(const LocalizedStrings& strings) const;
};

// A verdict's cause: the id, its sentence's arguments, and the key of its
// sentence when that is not the id.
RowVerdict causeVerdict(std::string id, std::vector<std::string> args = {}, std::string key = "");

// The line check's cause from its download's failure (the address is the
// test address when the failure names none).
RowVerdict lineFailureVerdict(const LineFailure& failure, const LocalizedStrings& strings);

}  // namespace corvane
