/*
 * Builds row verdicts. causeVerdict packs a cause id, its arguments and an optional sentence key.
 * lineFailureVerdict maps each download failure kind to one of these causes. sentence renders the
 * localized text under "cause." plus the key, or plus the id when there is no key.
 */
#include "app/row_verdict.h"

#include "core/text.h"

namespace corvane {

std::string RowVerdict::sentence(const LocalizedStrings& strings) const {
  if (!hasCause()) return "";
  // With key "lineFailedBecause" the lookup is "cause.lineFailedBecause"; with no key, a verdict
  // with id "lineRefused" looks up "cause.lineRefused".
  return formatText(strings.text("cause." + (causeKey.empty() ? causeId : causeKey)), causeArgs);
}

RowVerdict causeVerdict(std::string id, std::vector<std::string> args, std::string key) {
  RowVerdict verdict;
  verdict.causeId = std::move(id);
  verdict.causeArgs = std::move(args);
  verdict.causeKey = std::move(key);
  return verdict;
}

RowVerdict lineFailureVerdict(const LineFailure& failure, const LocalizedStrings& strings) {
  const std::string address = failure.address.empty() ? strings.text("cause.testAddress") : failure.address;
  switch (failure.failure) {
    case DownloadFailure::HttpStatus: return causeVerdict("lineHttpStatus", {address, std::to_string(failure.status)});
    case DownloadFailure::Refused: return causeVerdict("lineRefused", {address});
    case DownloadFailure::TimedOut: return causeVerdict("lineTimedOut", {address});
    case DownloadFailure::NameNotFound: return causeVerdict("lineNameNotFound", {address});
    case DownloadFailure::Tls: return causeVerdict("lineTls", {address, failure.error});
    // Shifting right by 20 divides the cap by 1,048,576 and truncates, so a cap of 8,388,608 shows
    // as 8.
    case DownloadFailure::TooLarge: return causeVerdict("lineTooLarge", {address, std::to_string(kTestPageCap >> 20)});
    case DownloadFailure::None:
    case DownloadFailure::Other: break;
  }
  // The one cause with two sentences, with and without the downloader's reason.
  if (failure.error.empty()) return causeVerdict("lineFailed", {address});
  return causeVerdict("lineFailed", {address, failure.error}, "lineFailedBecause");
}

}  // namespace corvane
