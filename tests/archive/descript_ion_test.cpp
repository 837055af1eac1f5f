// DESCRIPT.ION files as file managers write them, and as sysops edit them.
#include "archive/descript_ion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlorn {
namespace {

using Lines = std::vector<std::string>;

// One line each, "\n" standing for the line end under test.
const std::string kLines =
    "GAME.ZIP Space Blaster v1.0\n"
    "\"Long Name.zip\" A long name\n"
    "\"Tight.zip\"right after the quote\n"
    "far.zip Far's own\x04\xC2 data \x01\x02\x1A of its own\n"
    "after.zip read past the byte 26 behind a byte 4\n"
    "cp437.zip \x8E\x99\x9A \xB0\xB1\xB2 \xC9\xCD\xBB box\n"
    "\x84"
    "DIR.ZIP lower-case a umlaut\n"
    "ANSI.ZIP \x1B[1;31mRed\x1B[0m text |07pipe\n"
    "game.zip a later line for the same name\n"
    "EMPTY.ZIP\n"
    "BLANK.ZIP    \x1B[0m  \n"
    "LATER.ZIP \n"
    "later.zip the first line that describes it\n"
    "\"Unclosed.zip not named\n"
    "\"\" empty quotes\n"
    " LEADING.ZIP begins with a blank\n"
    "TAB.ZIP\tafter a tab\n"
    "SPACED.ZIP        after many blanks\n"
    "TC.ZIP License\\n file - GNU General Public License\\n\x04\xC2\n"
    "\"Long TC.zip\" one\\ntwo\x04\xC2\n"
    "NOMARK.ZIP one\\ntwo\n"
    "TCDATA.ZIP one\\ntwo\x04\xC2 more\n"
    "\n"
    "LAST.ZIP no line end";

TEST(ReadDescriptIon, LooksNamesUpIgnoringAsciiCase) {
  const struct {
    std::string name;
    Lines expected;
  } lookups[] = {
      {"GAME.ZIP", {"Space Blaster v1.0"}},
      {"Game.Zip", {"Space Blaster v1.0"}},
      {"long name.zip", {"A long name"}},
      {"Long", {}},
      {"\"Long Name.zip\"", {}},
      {"tight.zip", {"right after the quote"}},
      {"FAR.ZIP", {"Far's own"}},
      {"after.zip", {"read past the byte 26 behind a byte 4"}},
      {"CP437.ZIP", {"\x8E\x99\x9A \xB0\xB1\xB2 \xC9\xCD\xBB box"}},
      {"\x84"
       "dir.zip",
       {"lower-case a umlaut"}},
      {"\x8E"
       "DIR.ZIP",
       {}},
      {"ansi.zip", {"Red text |07pipe"}},
      {"EMPTY.ZIP", {}},
      {"BLANK.ZIP", {}},
      {"LATER.ZIP", {"the first line that describes it"}},
      {"Unclosed.zip", {}},
      {"\"Unclosed.zip", {}},
      {"", {}},
      {"LEADING.ZIP", {}},
      {"TAB.ZIP", {"after a tab"}},
      {"SPACED.ZIP", {"after many blanks"}},
      {"TC.ZIP", {"License", " file - GNU General Public License"}},
      {"long tc.zip", {"one", "two"}},
      {"NOMARK.ZIP", {"one\\ntwo"}},
      {"TCDATA.ZIP", {"one\\ntwo"}},
      {"LAST.ZIP", {"no line end"}},
      {"NOWHERE.ZIP", {}},
  };
  for (const char* end : {"\r\n", "\n"}) {
    std::string bytes;
    for (char c : kLines) c == '\n' ? bytes += end : bytes += c;
    const DirectoryDescriptions descriptions = readDescriptIon(bytes);
    for (const auto& lookup : lookups) {
      EXPECT_EQ(descriptions.linesFor(lookup.name), lookup.expected)
          << '"' << lookup.name << "\" with " << (end[0] == '\r' ? "CR LF" : "LF");
    }
  }
}

TEST(ReadDescriptIon, EndsAtAByte26BeforeAnyByte4) {
  const DirectoryDescriptions descriptions = readDescriptIon(
      "A.ZIP one\r\nB.ZIP two\x1A"
      "after\r\nC.ZIP three\r\n");
  EXPECT_EQ(descriptions.linesFor("A.ZIP"), Lines{"one"});
  EXPECT_EQ(descriptions.linesFor("B.ZIP"), Lines{"two"});
  EXPECT_EQ(descriptions.linesFor("C.ZIP"), Lines{});
}

TEST(ReadDescriptIon, FindsEveryFileOfALargeDirectory) {
  // Written newest first, as some tools do: the order of the file is no help.
  // A second line for each name, as a tool that only appends leaves them,
  // loses to the first however the lines are ordered for looking up.
  std::string bytes;
  for (int i = 1000; i >= 1; --i) {
    bytes += "F" + std::to_string(i) + ".ZIP description " + std::to_string(i) + "\r\n";
  }
  for (int i = 1; i <= 1000; ++i) bytes += "f" + std::to_string(i) + ".zip appended\r\n";
  const DirectoryDescriptions descriptions = readDescriptIon(bytes);
  for (int i = 1; i <= 1000; ++i) {
    ASSERT_EQ(descriptions.linesFor("f" + std::to_string(i) + ".zip"),
              Lines{"description " + std::to_string(i)})
        << i;
  }
  EXPECT_EQ(descriptions.linesFor("F0.ZIP"), Lines{});
  EXPECT_EQ(descriptions.linesFor("F1001.ZIP"), Lines{});
}

TEST(ReadDescriptIon, ReadsNoLineThatTheBoundCuts) {
  std::string bytes;
  while (bytes.size() < kMaxDescriptIonBytes - 100) bytes += "PAD.ZIP padding\r\n";
  bytes.resize(kMaxDescriptIonBytes - 30, 'x');
  bytes += "\r\nWHOLE.ZIP whole\r\nCUT.ZIP cut short\r\n";
  // Read, the cut line would describe CUT.ZIP as "cut".
  ASSERT_EQ(bytes.find("CUT.ZIP cut") + 11, kMaxDescriptIonBytes);
  const DirectoryDescriptions descriptions = readDescriptIon(bytes);
  EXPECT_EQ(descriptions.linesFor("WHOLE.ZIP"), Lines{"whole"});
  EXPECT_EQ(descriptions.linesFor("CUT.ZIP"), Lines{});
}

}  // namespace
}  // namespace tavlorn
