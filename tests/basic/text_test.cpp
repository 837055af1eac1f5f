#include "basic/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/failure_matchers.h"

namespace tavlorn {
namespace {

TEST(Trim, RemovesTheBlankOnly) {
  const struct {
    std::string text, left, right, both;
  } cases[] = {
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"  a b  ", "a b  ", "  a b", "a b"},
      {"\tx\t", "\tx\t", "\tx\t", "\tx\t"},
      {" \r\n", "\r\n", " \r\n", "\r\n"},
      {"\xFF \xFF", "\xFF \xFF", "\xFF \xFF", "\xFF \xFF"},
      {" \xFF ", "\xFF ", " \xFF", "\xFF"},
      // Blanks taken eight at a time, and the rest one by one.
      {"       x", "x", "       x", "x"},
      {"        x", "x", "        x", "x"},
      {"             ab  ", "ab  ", "             ab", "ab"},
      {"        \t       y", "\t       y", "        \t       y", "\t       y"},
      {std::string(17, ' '), "", "", ""},
      {std::string(16, ' ') + "z", "z", std::string(16, ' ') + "z", "z"},
      // Sixteen at a time, then eight, then one by one; a byte above 127 is no blank.
      {std::string(31, ' ') + "x", "x", std::string(31, ' ') + "x", "x"},
      {std::string(15, ' ') + "x" + std::string(20, 'y'), "x" + std::string(20, 'y'),
       std::string(15, ' ') + "x" + std::string(20, 'y'), "x" + std::string(20, 'y')},
      {std::string(20, ' ') + "\xA0" + std::string(12, ' '), "\xA0" + std::string(12, ' '),
       std::string(20, ' ') + "\xA0", "\xA0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimLeft(c.text), c.left) << '"' << c.text << '"';
    EXPECT_EQ(trimRight(c.text), c.right) << '"' << c.text << '"';
    EXPECT_EQ(trimBoth(c.text), c.both) << '"' << c.text << '"';
  }
}

TEST(FindText, FindsTheFirstPlaceAtOrAfterStart) {
  const struct {
    std::int64_t start;
    std::string text, pattern;
    std::int64_t expected;
  } cases[] = {
      {1, "", "", 0},
      {1, "", "a", 0},
      {1, "abc", "", 1},
      {3, "abc", "", 3},
      {4, "abc", "", 0},
      {3, "abc", "c", 3},
      {4, "abc", "c", 0},
      {99, "abc", "c", 0},
      {1, "abcabc", "bc", 2},
      {3, "abcabc", "bc", 5},
      {1, "abc", "abcd", 0},
      {1, "abc", "C", 0},
      {1, "a\xE0\xA0", "\xA0", 3},
      {1, "/D10 /K5", " ", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findText(c.start, c.text, c.pattern), c.expected)
        << c.start << " \"" << c.text << "\" \"" << c.pattern << '"';
  }
  EXPECT_EQ(findText("xyz", ""), 1);
  EXPECT_EQ(findText("xyz", "z"), 3);
}

TEST(FindText, StartBelowOneIsAnIllegalFunctionCall) {
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, findText(0, "abc", "a"));
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, findText(0, "", ""));
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, findText(-5, "abc", "a"));
}

TEST(SliceText, TakesAtMostCountBytes) {
  const struct {
    std::string text;
    std::int64_t start, count;
    std::string expected;
  } cases[] = {
      {"abc", 4, 1, ""},  {"abc", 2, 0, ""},  {"abc", 2, 32767, "bc"}, {"abc", 1, 3, "abc"},
      {"abc", 2, 1, "b"}, {"abc", 3, 5, "c"}, {"", 1, 1, ""},          {"abc", 99, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sliceText(c.text, c.start, c.count), c.expected)
        << '"' << c.text << "\" " << c.start << " " << c.count;
  }
  EXPECT_EQ(sliceRest("abcdef", 3), "cdef");
}

TEST(SliceText, NegativeCountOrStartBelowOneIsAnIllegalFunctionCall) {
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, sliceText("abc", 0, 1));
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, sliceText("abc", 0, 0));
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, sliceText("abc", 1, -1));
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, sliceText("", 5, -1));
}

TEST(CompareText, OrdersUnsignedBytesThenLength) {
  // Each text sorts strictly before the next one.
  const std::string ascending[] = {
      "",      "A", "AB",   "ABC",  "B",    "Z",    "ZZZZ", "a",
      "a\x01", "z", "\x7F", "\x80", "\xA0", "\xE0", "\xFF", "\xFF\x01",
  };
  const std::size_t n = std::size(ascending);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(compareText(ascending[i], ascending[i]), 0) << i;
    for (std::size_t j = i + 1; j < n; ++j) {
      EXPECT_LT(compareText(ascending[i], ascending[j]), 0) << i << " " << j;
      EXPECT_GT(compareText(ascending[j], ascending[i]), 0) << i << " " << j;
    }
  }
  // A byte 0 inside a text is a byte like any other.
  EXPECT_LT(compareText(std::string("a\0b", 3), std::string("a\0c", 3)), 0);
  EXPECT_LT(compareText("a", std::string("a\0", 2)), 0);
}

TEST(Blanks, MakesCountBlanks) {
  EXPECT_EQ(blanks(0), "");
  EXPECT_EQ(blanks(3), "   ");
  EXPECT_EQ(blanks(32767).size(), 32767u);
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, blanks(-1));
}

TEST(JoinText, FailsBeyond32767Bytes) {
  const std::string half(16384, 'x');
  EXPECT_EQ(joinText("ab", "cd"), "abcd");
  EXPECT_EQ(joinText("a", "", "c"), "ac");
  EXPECT_EQ(joinText(half, std::string(16383, 'y')).size(), 32767u);
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, joinText(half, half));
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, joinText(half, "", half));
}

TEST(LetterCase, OnlyAsciiLettersChange) {
  EXPECT_EQ(upperCase("/t'new' az{`@\xA0\xE0"), "/T'NEW' AZ{`@\xA0\xE0");
  EXPECT_TRUE(equalIgnoringCase("Files.Bbs", "FILES.BBS"));
  EXPECT_FALSE(equalIgnoringCase("files.bbs", "files.bb"));
  EXPECT_FALSE(equalIgnoringCase("\xA0", "\x80"));  // CP866 a and A are not folded
  EXPECT_FALSE(equalIgnoringCase("[", "{"));
}

}  // namespace
}  // namespace tavlorn
