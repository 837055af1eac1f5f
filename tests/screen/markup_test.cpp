#include "screen/markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/failure_matchers.h"
#include "support/screen_rows.h"

namespace tavlorn {
namespace {

using testing::shownRow;

TEST(PrintMarkup, CodesSetColoursAndLonePercentSignsPrint) {
  const struct {
    std::string text;
    std::string shown;
    std::vector<int> colours;  // one per shown byte
    int colourAfter;
  } cases[] = {
      {"", "", {}, 7},
      {"abc", "abc", {7, 7, 7}, 7},
      {"50%", "50%", {7, 7, 7}, 7},
      {"%%", "", {}, 0},
      {"100% sure, 50% off", "100 off", {7, 7, 7, 0, 0, 0, 0}, 0},
      {"%1%2%", "2%", {1, 1}, 1},
      {"% 12%", "", {}, 12},
      {"%04%x", "x", {4}, 4},
      {"%12%%15%a", "a", {15}, 15},
      {"a%9%b%c", "ab%c", {7, 9, 9, 9}, 9},
      {"%20%blink", "blink", {20, 20, 20, 20, 20}, 20},
  };
  for (const auto& c : cases) {
    Console console;
    console.printText(">");
    printMarkup(console, c.text);
    const Screen& screen = console.screen();
    EXPECT_EQ(shownRow(screen, 1), ">" + c.shown) << c.text;
    std::vector<int> colours;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      colours.push_back(screen.cell(1, 2 + static_cast<int>(i)).colour);
    }
    EXPECT_EQ(colours, c.colours) << c.text;
    EXPECT_EQ(screen.colour(), c.colourAfter) << c.text;
    EXPECT_EQ(console.cursorRow(), 2) << "a line end follows " << c.text;
    EXPECT_EQ(console.cursorColumn(), 1) << c.text;
  }
}

TEST(PrintMarkup, ACodeThatIsNoPlainWholeNumberIsATypeMismatch) {
  Console console;
  EXPECT_FAILS_WITH(ErrorCode::kTypeMismatch, printMarkup(console, "%1.5%x"));
  EXPECT_FAILS_WITH(ErrorCode::kTypeMismatch, printMarkup(console, "%1E2%x"));
  EXPECT_FAILS_WITH(ErrorCode::kTypeMismatch, printMarkup(console, "%40000%x"));
  EXPECT_EQ(shownRow(console.screen(), 1), "");
}

TEST(PrintMarkup, AColourOutsideTheConsoleRangeIsRefusedBySetColour) {
  Console console;
  EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, printMarkup(console, "ab%32%c"));
  EXPECT_EQ(shownRow(console.screen(), 1), "ab");
}

// Each byte is printed on its own, so a text wraps byte by byte at column 80
// instead of moving to the next row as a whole.
TEST(PrintMarkup, EveryByteIsAnOutputOfItsOwn) {
  Console console;
  console.moveCursor(1, 75);
  printMarkup(console, "%2%abcdefghij");
  EXPECT_EQ(shownRow(console.screen(), 1), std::string(74, ' ') + "abcdef");
  EXPECT_EQ(shownRow(console.screen(), 2), "ghij");
  EXPECT_EQ(console.cursorRow(), 3);
}

}  // namespace
}  // namespace tavlorn
