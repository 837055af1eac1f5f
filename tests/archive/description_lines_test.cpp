// Escape sequences in descriptions: ANSI art drawn for a terminal leaves its
// text, not its colour codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/description.h"

namespace tavlorn {
namespace {

using Lines = std::vector<std::string>;

TEST(DescriptionLines, RemovesEscapeSequencesWhole) {
  const struct {
    const char* label;
    std::string bytes;
    Lines expected;
  } cases[] = {
      {"colours around CP437 text",
       "\x1B[1;31m\xDB\xDB\xDB \x1B[33mCOOL ANSI GROUP\x1B[0m",
       {"\xDB\xDB\xDB COOL ANSI GROUP"}},
      {"no parameters, a private parameter, an intermediate byte",
       "a\x1B[mb\x1B[?25lc\x1B[1 qd\x1B[2Je",
       {"abcde"}},
      {"a CSI cut by the line's end takes nothing of the next line",
       "a\x1B[1;3\r\nb\x1B[",
       {"a", "b"}},
      {"a CSI ends before a byte that cannot belong to it", "a\x1B[1;\x80z", {"a\x80z"}},
      {"an OSC up to BEL, and up to ESC \\", "\x1B]0;title\aone \x1B]2;t\x1B\\two", {"one two"}},
      {"an OSC never ended takes the rest of its line only", "x\x1B]0;no end\r\ny", {"x", "y"}},
      {"an OSC ends at the next sequence", "\x1B]0;t\x1B[1mtext", {"text"}},
      {"a lone ESC takes the byte after it, whatever it is",
       "a\x1B"
       "7b\x1B\xDB"
       "c",
       {"abc"}},
      {"an ESC after an ESC begins a sequence", "a\x1B\x1B[1mb", {"ab"}},
      {"an ESC at the line's end, and the blank before it trimmed", "abc \x1B\r\nd", {"abc", "d"}},
      {"a line of escapes alone is empty", "a\r\n\x1B[0m\r\n\x1B[1m\r\nb", {"a", "", "", "b"}},
      {"pipe colour codes are text", "|07Blue |15White|", {"|07Blue |15White|"}},
      {"byte 155 is a CP437 character, not a CSI",
       "\x9B"
       "5m cents",
       {"\x9B"
        "5m cents"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(descriptionLines(c.bytes), c.expected);
  }
}

TEST(DescriptionLines, KeepADrawingsShapeFromItsLeastIndentedLine) {
  EXPECT_EQ(descriptionLines("      Centred\r\n   title\r\n\r\n  by  me  \r\n"),
            (Lines{"    Centred", " title", "", "by  me"}));
  EXPECT_EQ(descriptionLines("  \t tab-led\r\n  two"), (Lines{"\t tab-led", "two"}));
  EXPECT_EQ(descriptionLines("flush\r\n   indented"), (Lines{"flush", "   indented"}));
}

}  // namespace
}  // namespace tavlorn
