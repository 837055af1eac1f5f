#include "screen/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/failure_matchers.h"
#include "support/screen_rows.h"

namespace tavlorn {
namespace {

using testing::shownRow;

struct Place {
  int row, column;
  bool operator==(const Place&) const = default;
};

Place cursorOf(const Console& console) {
  return {console.cursorRow(), console.cursorColumn()};
}

void fillRows(Console& console, int last) {
  for (int row = 1; row <= last; ++row) {
    console.moveCursor(row, 1);
    console.printText("row " + std::to_string(row));
  }
}

TEST(Console, TextThatDoesNotFitTheRestOfTheRowStartsOnTheNextRow) {
  const struct {
    int column;
    std::string text;
    Place start, after;
  } cases[] = {
      {75, std::string(10, 'x'), {4, 1}, {4, 11}},
      {75, std::string(6, 'x'), {3, 75}, {4, 1}},
      {80, "x", {3, 80}, {4, 1}},
      {80, "xy", {4, 1}, {4, 3}},
      // Longer than a row: from column 1 it fills the row and goes on below.
      {1, std::string(100, 'x'), {3, 1}, {4, 21}},
      {5, std::string(100, 'x'), {4, 1}, {5, 21}},
  };
  for (const auto& c : cases) {
    Console console;
    console.moveCursor(3, c.column);
    console.printText(c.text);
    const Screen& screen = console.screen();
    EXPECT_EQ(screen.cell(c.start.row, c.start.column).byte, 'x') << c.column << " " << c.text;
    if (c.start.column > 1) {
      EXPECT_EQ(screen.cell(c.start.row, c.start.column - 1).byte, ' ');
    } else if (c.start.row == 4) {
      EXPECT_EQ(shownRow(screen, 3), "") << "nothing written on row 3 for " << c.text;
    }
    EXPECT_EQ(cursorOf(console), c.after) << c.column << " " << c.text;
  }
}

TEST(Console, LineEndAfterTheLastColumnMovesDownOneRowOnly) {
  Console console;
  console.moveCursor(3, 75);
  console.printText("abcdef");
  EXPECT_EQ(cursorOf(console), (Place{4, 1}));
  console.printLineEnd();
  EXPECT_EQ(cursorOf(console), (Place{4, 1}));
  console.printText("next");
  EXPECT_EQ(shownRow(console.screen(), 3), std::string(74, ' ') + "abcdef");
  EXPECT_EQ(shownRow(console.screen(), 4), "next");
  EXPECT_EQ(shownRow(console.screen(), 5), "");
}

TEST(Console, EmptyTextChangesNothingAndALineEndAloneLeavesAnEmptyLine) {
  Console console;
  console.printText("a");
  console.printText("");
  EXPECT_EQ(cursorOf(console), (Place{1, 2}));
  console.printLineEnd();
  console.printText("");
  console.printLineEnd();
  console.printText("b");
  EXPECT_EQ(shownRow(console.screen(), 1), "a");
  EXPECT_EQ(shownRow(console.screen(), 2), "");
  EXPECT_EQ(shownRow(console.screen(), 3), "b");
}

TEST(Console, RowsOneToTwentyFourScrollAndRowTwentyFiveStays) {
  Console console;
  fillRows(console, kScreenRows);
  console.setColour(5);
  console.moveCursor(kWindowRows, 1);
  console.printText("row 24 again");
  console.printLineEnd();
  const Screen& screen = console.screen();
  EXPECT_EQ(shownRow(screen, 1), "row 2");
  EXPECT_EQ(shownRow(screen, 22), "row 23");
  EXPECT_EQ(shownRow(screen, 23), "row 24 again");
  EXPECT_EQ(shownRow(screen, 24), "");
  EXPECT_EQ(screen.cell(24, 1).colour, 5) << "the new row is cleared in the current colour";
  EXPECT_EQ(shownRow(screen, 25), "row 25");
  EXPECT_EQ(cursorOf(console), (Place{24, 1}));
}

TEST(Console, WritingColumnEightyOfRowTwentyFourScrollsOnlyWithTheNextOutput) {
  Console console;
  fillRows(console, kWindowRows);
  console.moveCursor(kWindowRows, 80);
  console.printText("z");
  EXPECT_EQ(cursorOf(console), (Place{24, 1}));
  EXPECT_EQ(shownRow(console.screen(), 1), "row 1") << "no scroll yet";
  console.printText("after");
  const Screen& screen = console.screen();
  EXPECT_EQ(shownRow(screen, 1), "row 2");
  EXPECT_EQ(screen.cell(23, 80).byte, 'z');
  EXPECT_EQ(shownRow(screen, 24), "after");
}

TEST(Console, ClearScreenBlanksEveryCellInTheCurrentColourAndHomesTheCursor) {
  Console console;
  fillRows(console, kScreenRows);
  console.setColour(19);
  console.clearScreen();
  const Screen& screen = console.screen();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(screen.cell(row, column), (Cell{' ', 19})) << row << "," << column;
    }
  }
  EXPECT_EQ(cursorOf(console), (Place{1, 1}));
}

TEST(Console, CellsTakeTheColourSetBeforePrinting) {
  Console console;
  console.printText("a");
  console.setColour(12);
  console.printText("bc");
  console.setColour(31);
  console.printText(std::string(80, 'd'));
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.cell(1, 1), (Cell{'a', 7}));
  EXPECT_EQ(screen.cell(1, 3), (Cell{'c', 12}));
  EXPECT_EQ(screen.cell(2, 80), (Cell{'d', 31}));
  EXPECT_EQ(screen.colour(), 31);
}

TEST(Console, ColoursAndPlacesOutOfRangeAreIllegalFunctionCalls) {
  Console console;
  const struct {
    int row, column;
    bool accepted;
  } places[] = {{25, 80, true}, {1, 1, true},  {26, 1, false}, {1, 81, false},
                {0, 1, false},  {1, 0, false}, {-1, 5, false}};
  for (const auto& p : places) {
    if (p.accepted) {
      console.moveCursor(p.row, p.column);
      EXPECT_EQ(cursorOf(console), (Place{p.row, p.column}));
    } else {
      EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, console.moveCursor(p.row, p.column))
          << p.row << "," << p.column;
    }
  }
  for (int colour : {0, 15, 16, 31}) {
    console.setColour(colour);
    EXPECT_EQ(console.screen().colour(), colour);
  }
  for (int colour : {-1, 32, 255}) {
    EXPECT_FAILS_WITH(ErrorCode::kIllegalFunctionCall, console.setColour(colour)) << colour;
  }
  EXPECT_EQ(console.screen().colour(), 31) << "a refused colour changes nothing";
}

// A directory name in UTF-8 takes a cell per character: CP866's characters
// as their CP866 bytes, others as "?" carrying the character; a name that is
// no UTF-8 is catalogue bytes.
TEST(Console, AFileSystemTextInUtf8TakesACellPerCharacter) {
  const struct {
    std::string text;
    std::string bytes;
    std::u32string characters;
  } cases[] = {
      {"/файлы", "/\xE4\xA0\xA9\xAB\xEB", {0, 0, 0, 0, 0, 0}},
      {"café", "caf?", {0, 0, 0, U'é'}},
      {"a\u0301游\u200Bz", "a???z", {0, 0, 0, 0, 0}},  // not one column wide: "?"
      {"\xC2\x9B\n", "?\n", {0, 0}},                   // a C1 control; a control byte as itself
      {"\x8F\xE0\xA8", "\x8F\xE0\xA8", {0, 0, 0}},     // no UTF-8: the bytes
      {"\xC0\xAF", "\xC0\xAF", {0, 0}},                // an overlong "/"
      {"\xED\xA0\x80", "\xED\xA0\x80", {0, 0, 0}},     // a surrogate
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", {0, 0, 0, 0}},  // past U+10FFFF
      {"ab\xE2\x82", "ab\xE2\x82", {0, 0, 0, 0}},              // cut short
  };
  for (const auto& c : cases) {
    Console console;
    console.printFileSystemText(c.text);
    ASSERT_EQ(console.cursorColumn(), static_cast<int>(c.bytes.size()) + 1) << c.text;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
      const Cell& cell = console.screen().cell(1, static_cast<int>(i) + 1);
      EXPECT_EQ(cell.byte, static_cast<unsigned char>(c.bytes[i])) << c.text << " cell " << i;
      EXPECT_EQ(cell.character, c.characters[i]) << c.text << " cell " << i;
    }
  }
}

// The rule that a text which does not fit starts on the next row counts the
// cells of a directory, not its bytes.
TEST(Console, AFileSystemTextWrapsByItsCells) {
  Console console;
  console.moveCursor(3, 70);
  console.printFileSystemText("/srv/файлы");  // 10 cells, 15 bytes
  EXPECT_EQ(shownRow(console.screen(), 3), std::string(69, ' ') + "/srv/\xE4\xA0\xA9\xAB\xEB");
  EXPECT_EQ(cursorOf(console), (Place{3, 80}));
}

}  // namespace
}  // namespace tavlorn
