#pragma once
// The one way an operation says it failed across a module border: the value,
// or a Failure carrying a stable cause id (what callers branch on and reports
// record) and one sentence for people (what the log, the terminal and the
// alerts show). "No result" without a failure is an empty std::optional.

#include <expected>
#include <string>
#include <utility>

namespace corvane {

struct Failure {
  std::string cause;     // a stable id such as "busy" or "storeUnreadable"
  std::string sentence;  // one line, naming what failed and why
};

template <class T = void>
using Result = std::expected<T, Failure>;

// The failed side of any Result: `return fail("busy", "another repair is running");`
inline std::unexpected<Failure> fail(std::string cause, std::string sentence) {
  return std::unexpected<Failure>(Failure{std::move(cause), std::move(sentence)});
}
inline std::unexpected<Failure> fail(Failure failure) { return std::unexpected<Failure>(std::move(failure)); }

// The sentence of a Result, "" when it holds a value.
template <class T>
std::string sentenceOf(const Result<T>& result) {
  return result ? std::string() : result.error().sentence;
}

}  // namespace corvane
