// The layout of one entry, without any file: settings, name and lines in, bytes out.
#include "catalogue/entry_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/failure_matchers.h"

namespace tavlorn {
namespace {

Settings with(int first, int next, bool nextLine = false) {
  Settings settings;
  settings.firstColumn = first;
  settings.nextColumn = next;
  settings.descriptionOnNextLine = nextLine;
  return settings;
}

TEST(FormatEntry, LaysOutNameAndLinesInTheirColumns) {
  Settings limited;
  limited.descriptionLimit = 4;
  Settings edited;
  edited.stripCounters = true;
  edited.stripSizeAndDate = true;
  edited.prefix = "NEW";
  const struct {
    const char* label;
    Settings settings;
    std::string name;
    std::vector<std::string_view> lines;
    std::string lineEnd;
    std::string expected;
    std::int64_t length;
  } cases[] = {
      {"the defaults",
       {},
       "A.ZIP",
       {"first", "second"},
       "\r\n",
       "A.ZIP        first\r\n             second\r\n",
       11},
      {"LF line ends", {}, "A.ZIP", {"first"}, "\n", "A.ZIP        first\n", 5},
      {"a name as long as the field is followed by one blank",
       {},
       "WINDOWS95.TXT",
       {"x"},
       "\r\n",
       "WINDOWS95.TXT x\r\n",
       1},
      {"a longer name is written whole",
       with(5, 3),
       "LONGNAME.ZIP",
       {"x", "y"},
       "\r\n",
       "LONGNAME.ZIP x\r\n  y\r\n",
       2},
      {"PR: the first line below the name",
       with(8, 4, true),
       "A.ZIP",
       {"x", "y"},
       "\r\n",
       "A.ZIP  \r\n   x\r\n   y\r\n",
       2},
      {"an empty first line gives its place to the next",
       {},
       "A.ZIP",
       {"", "moved", "", "last"},
       "\r\n",
       "A.ZIP        moved\r\n             last\r\n",
       9},
      {"an empty description", {}, "A.ZIP", {""}, "\r\n", "A.ZIP        \r\n", 0},
      {"/K: over the limit the name stands alone",
       limited,
       "A.ZIP",
       {"abc", "de"},
       "\r\n",
       "A.ZIP        \r\n",
       5},
      {"/K: at the limit the description stays",
       limited,
       "A.ZIP",
       {"ab", "cd"},
       "\r\n",
       "A.ZIP        ab\r\n             cd\r\n",
       4},
      {"/S /N /T edit the first line only",
       edited,
       "A.ZIP",
       {"23491 28/07/98 Game [231] v2", "[231] kept"},
       "\r\n",
       "A.ZIP        NEW Game v2\r\n             [231] kept\r\n",
       38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Text out = "before|";
    EXPECT_EQ(formatEntry(c.settings, c.name, c.lines, c.lineEnd, out), c.length);
    EXPECT_EQ(out, "before|" + c.expected);
  }
}

TEST(FormatEntry, AFieldOfFewerThanTwoColumnsFailsWithWhatComesBeforeItLaidOut) {
  // What `out` holds when the entry fails is written to the sorted file
  // before the failure is reported.
  Settings nextLine = with(14, 2, true);
  Settings counter = with(14, 2);
  counter.stripCounters = true;
  Settings prefixed;
  prefixed.prefix = "NEW";
  const std::string longest(32767 - 3, 'x');
  const struct {
    const char* label;
    Settings settings;
    std::vector<std::string_view> lines;
    std::string laidOut;
  } cases[] = {
      {"/F2: nothing", with(2, 14), {"a", "b"}, ""},
      {"/D2: the lines before the second", with(14, 2), {"a", "", "b"}, "A.ZIP        a\n"},
      {"PR /D2: the name and its line end", nextLine, {"a"}, "A.ZIP        \n"},
      {"/S /D2: the edited first line", counter, {"a [123] b", "c"}, "A.ZIP        a b\n"},
      {"/T: a first line over the text limit, nothing", prefixed, {longest}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Text out = "before|";
    EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall,
                      formatEntry(c.settings, "A.ZIP", c.lines, "\n", out));
    EXPECT_EQ(out, "before|" + c.laidOut);
  }
  // A second column that no line needs is never used.
  Text out;
  EXPECT_EQ(formatEntry(with(14, 2), "A.ZIP", std::vector<std::string_view>{"a", ""}, "\n", out),
            1);
  EXPECT_EQ(out, "A.ZIP        a\n");
  // Exactly at the text limit the prefixed line is laid out.
  out.clear();
  const std::string fits(32767 - 4, 'x');
  EXPECT_EQ(formatEntry(prefixed, "A.ZIP", std::vector<std::string_view>{fits}, "\n", out),
            32767 - 4);
  EXPECT_EQ(out, "A.ZIP        NEW " + fits + "\n");
}

}  // namespace
}  // namespace tavlorn
