/*
 * Checks the text helpers on edge cases. Integers skip leading blanks, take one sign, stop at the
 * first non-digit and clamp to the int32 range. Reals are read from the start. Splitting keeps
 * empty pieces, and formatting fills each %@ in turn.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// "99999999999" is past INT32_MAX, so it clamps to it instead of wrapping; "- 1" gives 0 because a
// blank between sign and digit ends the number.
TEST(IntValueOfText, ReadsLikeTheSystem) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"1", 1},
      {"01", 1},
      {"  1", 1},
      {"1abc", 1},
      {"+3", 3},
      {"-12x", -12},
      {"", 0},
      {"true", 0},
      {"abc1", 0},
      {"\t\n 9", 9},
      {"- 1", 0},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"2147483647", INT32_MAX},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(intValueOfText(text), expected) << '"' << text << '"';
}

TEST(RealAtStart, ReadsTheNumberBeforeAnyOtherCharacter) {
  const std::vector<std::pair<std::string, std::optional<double>>> cases = {
      {"1.5", 1.5},       {"0.25s", 0.25},      {"-2", -2.0},        {"1e3x", 1000.0},
      {"", std::nullopt}, {"x1", std::nullopt}, {".", std::nullopt}, {std::string("7\0.5", 4), 7.0},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(realAtStart(text), expected) << '"' << text << '"';
}

TEST(SplitText, KeepsEmptyPieces) {
  EXPECT_EQ(splitText("", "."), (std::vector<std::string>{""}));
  EXPECT_EQ(splitText("10.4.11", "."), (std::vector<std::string>{"10", "4", "11"}));
  EXPECT_EQ(splitText("a  b", " "), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(splitText("a=b=c", "="), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(joinTexts({"b", "c"}, "="), "b=c");
}

TEST(LastPathComponent, TakesWhatFollowsTheLastSlash) {
  EXPECT_EQ(lastPathComponent("/Sets/3"), "3");
  EXPECT_EQ(lastPathComponent("/Sets/"), "");
  EXPECT_EQ(lastPathComponent("plain"), "plain");
}

TEST(FormatText, ReplacesEachMarkerInOrder) {
  EXPECT_EQ(formatText("%@ : %@\n", {"port", "en0"}), "port : en0\n");
  // A marker with no argument left becomes empty, and a % not followed by @ is copied unchanged.
  EXPECT_EQ(formatText("%@-%@", {"only"}), "only-");
  EXPECT_EQ(formatText("100%", {}), "100%");
}

}  // namespace
}  // namespace corvane
