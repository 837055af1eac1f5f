// A description member taken up to a bound: whole lines kept, the rest counted.
#include "archive/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlorn {
namespace {

using namespace std::string_literals;

TEST(BoundedText, KeepsWholeLinesWithinTheBoundAndCountsTheLinesWithTextPastIt) {
  const struct {
    const char* label;
    std::string bytes;
    std::string kept;
    std::size_t leftOut;
  } cases[] = {
      {"within the bound, the last line without its end", "one\r\ntwo", "one\r\ntwo", 0},
      {"exactly the bound", "one\r\ntwo\r\n", "one\r\ntwo\r\n", 0},
      {"the bound cuts a line, which is counted with those after it",
       "one\r\ntwo three\r\nfour\r\n\r\n   \r\nfive", "one\r\n", 3},
      {"a CR LF split by the bound is one line end", "one\r\ntw\r\nthree\r\n", "one\r\ntw\r\n", 1},
      {"LF and CR alone end lines too", "one\nt\rthree\nfour", "one\nt\r", 2},
      {"no line end within the bound", "onetwothreefour\r\nfive\r\n", "", 2},
      {"a byte 26 within the bound ends the text", "one\r\n\x1Atwo\r\nthree\r\n"s,
       "one\r\n\x1Atwo\r"s, 0},
      {"a byte 26 past the bound ends what is counted", "one\r\ntwo\r\nthree\x1A\r\nfour\r\n"s,
       "one\r\ntwo\r\n", 1},
  };
  constexpr std::size_t kBound = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Whole, and a byte at a time: the pieces the bytes come in change nothing.
    BoundedText whole(kBound);
    whole.take(c.bytes);
    BoundedText bytewise(kBound);
    for (const char byte : c.bytes) bytewise.take(std::string(1, byte));
    for (const BoundedText* text : {&whole, &bytewise}) {
      EXPECT_EQ(text->kept(), c.kept);
      EXPECT_EQ(text->linesLeftOut(), c.leftOut);
    }
  }
}

}  // namespace
}  // namespace tavlorn
