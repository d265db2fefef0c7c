#pragma once
// What a row's check found, as a value: the row as it shows it, its verdict
// and what a fault asks for next. A check only reads and judges; the
// sequence that ran it shows the row, records the verdict and takes the step.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/corvane_view.h"
#include "app/result_codes.h"
#include "app/row_verdict.h"

namespace corvane {

// What a fault asks of the sequence once its row shows it.
enum class NextStep {
  None,
  // The row's detail action offers the repair; the check enters it itself.
  OfferRepair,
  // The row's detail action shows the fault, to whoever started the check.
  ShowDetail,
};

struct RowFinding {
  // The images the row shows in turn beside the text; the last one stays.
  std::vector<RowImage> images;
  std::string text;
  // The code the row shows at once ("" for none) and the fault's cause.
  RowVerdict verdict;
  NextStep next = NextStep::None;
  // The facts the verdict rests on, with named fields, as the report gives them.
  nlohmann::ordered_json facts;
};

// A cause with the code the row shows beside it.
inline RowVerdict withCode(ResultCode code, RowVerdict cause) {
  cause.code = resultCodeText(code);
  return cause;
}

}  // namespace corvane
