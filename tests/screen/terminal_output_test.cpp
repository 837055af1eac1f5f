#include "screen/terminal_output.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "screen/glyphs.h"
#include "support/pseudo_terminal.h"
#include "support/string_sink.h"
#include "support/vt_screen.h"

namespace tavlorn {
namespace {

// A console rendered on a terminal whose bytes land in a string.
struct Terminal {
  explicit Terminal(TerminalSettings settings = {}) : console(make(settings)) {}

  std::unique_ptr<ConsoleOutput> make(TerminalSettings settings) {
    auto owned = std::make_unique<testing::StringSink>();
    sink = owned.get();
    return std::make_unique<TerminalOutput>(std::move(owned), settings);
  }
  // Flushes and returns what reached the terminal since the last call.
  std::string take() {
    console.flush();
    std::string bytes = sink->bytes();
    sink->clear();
    return bytes;
  }

  testing::StringSink* sink = nullptr;
  Console console;
};

TerminalSettings noColour() {
  TerminalSettings settings;
  settings.colour = false;
  return settings;
}

TerminalSettings inCharacterSet(CharacterSet characterSet) {
  TerminalSettings settings;
  settings.characterSet = characterSet;
  return settings;
}

// The bytes left when every control sequence the output may use is taken
// out; fails the test on an escape that starts anything else.
std::string withoutSequences(const std::string& bytes, std::string* finals = nullptr) {
  std::string rest;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      rest.push_back(bytes[i]);
      continue;
    }
    EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '[') << "a lone escape at " << i;
    std::size_t j = i + 2;
    while (j < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) {
      ++j;
    }
    EXPECT_LT(j, bytes.size());
    if (j >= bytes.size()) break;
    EXPECT_NE(std::string("mHJrC").find(bytes[j]), std::string::npos)
        << "unexpected sequence end " << bytes[j];
    if (finals) finals->push_back(bytes[j]);
    i = j;
  }
  return rest;
}

TEST(TerminalOutput, ColoursMapThePcPaletteToSgr) {
  const struct {
    int current, colour;
    std::string sequence;
  } cases[] = {
      {7, 7, ""},           {7, 0, "\x1b[30m"},    {7, 1, "\x1b[34m"},    {7, 2, "\x1b[32m"},
      {7, 3, "\x1b[36m"},   {7, 4, "\x1b[31m"},    {7, 5, "\x1b[35m"},    {7, 6, "\x1b[33m"},
      {0, 7, "\x1b[37m"},   {7, 8, "\x1b[90m"},    {7, 9, "\x1b[94m"},    {7, 10, "\x1b[92m"},
      {7, 11, "\x1b[96m"},  {7, 12, "\x1b[91m"},   {7, 13, "\x1b[95m"},   {7, 14, "\x1b[93m"},
      {7, 15, "\x1b[97m"},  {7, 16, "\x1b[5;30m"}, {7, 31, "\x1b[5;97m"}, {20, 4, "\x1b[25;31m"},
      {20, 28, "\x1b[91m"}, {20, 20, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colourSequence(c.current, c.colour), c.sequence) << c.current << " " << c.colour;
  }
}

TEST(TerminalOutput, ColourIsSentOnlyWhenItChanges) {
  Terminal terminal;
  Console& console = terminal.console;
  console.printText("a");
  console.setColour(12);
  console.printText("bc");
  console.setColour(12);
  console.printText("d");
  console.setColour(7);
  console.setColour(28);
  console.printText("e");
  console.finish();
  EXPECT_EQ(terminal.take(), "a\x1b[91mbcd\x1b[5;91me\x1b[0m");
}

TEST(TerminalOutput, NoColourWritesNoColourOrBlinkSequence) {
  Terminal terminal(noColour());
  Console& console = terminal.console;
  console.clearScreen();
  for (int colour = 0; colour < 32; ++colour) {
    console.setColour(colour);
    console.printText("x");
  }
  console.beep();
  console.finish();
  std::string finals;
  const std::string rest = withoutSequences(terminal.take(), &finals);
  EXPECT_EQ(finals.find('m'), std::string::npos) << finals;
  EXPECT_EQ(rest, std::string(32, 'x') + "\a");
}

TEST(TerminalOutput, HighBytesFollowTheLocalesCharacterSet) {
  const std::string text = "\x82\xE1\xA5 \xC9\xCD\xBB \xFC\xF0 \x9B\x80\x9F";
  const struct {
    CharacterSet characterSet;
    std::string expected;
  } cases[] = {
      {CharacterSet::kUtf8, "Все ╔═╗ №Ё ЫАЯ"},
      {CharacterSet::kDosCodePage, text},
      {CharacterSet::kOther, "??? ??? ?? ???"},
  };
  for (const auto& c : cases) {
    Terminal terminal(inCharacterSet(c.characterSet));
    terminal.console.printText(text);
    EXPECT_EQ(terminal.take(), c.expected) << static_cast<int>(c.characterSet);
  }
}

TEST(TerminalOutput, ControlBytesFromDataNeverReachTheTerminalRaw) {
  for (CharacterSet characterSet :
       {CharacterSet::kUtf8, CharacterSet::kDosCodePage, CharacterSet::kOther}) {
    Terminal terminal(inCharacterSet(characterSet));
    Console& console = terminal.console;
    // Both before and after the first clear, which write differently.
    for (int pass = 0; pass < 2; ++pass) {
      for (int byte = 0; byte < 256; ++byte)
        console.printText(std::string(1, static_cast<char>(byte)));
      console.printFileSystemText("/srv/\x9B\xC2\x9B\xC3\xA9");
      console.printLineEnd();
      console.clearScreen();
    }
    console.beep();
    console.finish();
    const std::string rest = withoutSequences(terminal.take());
    int bells = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const auto byte = static_cast<unsigned char>(rest[i]);
      if (byte == '\a') ++bells;
      EXPECT_TRUE(byte >= 32 || byte == '\r' || byte == '\n' || byte == '\a') << int{byte};
      EXPECT_NE(byte, 127);
      // Outside a DOS code page no byte 128 to 159 stands alone: in UTF-8
      // they only continue a character (and no character is a C1 control).
      if (characterSet == CharacterSet::kOther) {
        EXPECT_LT(byte, 128) << i;
      }
      if (characterSet == CharacterSet::kUtf8 && byte == 0xC2 && i + 1 < rest.size()) {
        EXPECT_GE(static_cast<unsigned char>(rest[i + 1]), 0xA0) << "U+0080 to U+009F at " << i;
      }
    }
    EXPECT_EQ(bells, 1) << "only the program's own bell";
  }
  Terminal utf8;
  utf8.console.printText("\x01\x1b\x07\x7f");
  EXPECT_EQ(utf8.take(), "☺←•⌂");
  for (CharacterSet characterSet : {CharacterSet::kDosCodePage, CharacterSet::kOther}) {
    Terminal plain(inCharacterSet(characterSet));
    plain.console.printText("\x01\x1b\x07\x7f");
    EXPECT_EQ(plain.take(), "????");
  }
}

TEST(TerminalOutput, BeforeTheFirstClearTheOutputIsAStream) {
  Terminal terminal;
  Console& console = terminal.console;
  console.printText("ab");
  console.printLineEnd();
  console.printText("cd");
  console.moveCursor(2, 2);  // within the row: relative to its start
  console.printText("X");
  console.moveCursor(2, 1);
  console.printText("Y");
  console.moveCursor(1, 1);  // another row: the terminal's place is unknown
  console.printText(std::string(81, 'w'));
  EXPECT_EQ(terminal.take(), "ab\r\ncd\r\x1b[1CX\rY" + std::string(80, 'w') + "\r\nw");
}

TEST(TerminalOutput, AfterTheClearCellsArePlacedAndUnchangedRedrawsSkipped) {
  Terminal terminal;
  Console& console = terminal.console;
  console.printText("before");
  console.clearScreen();
  console.printText("ab");
  console.printLineEnd();
  console.printText("c");
  console.moveCursor(3, 10);
  console.printText(" 50%");
  // The blank before 50 is a blank already.
  EXPECT_EQ(terminal.take(), "before\x1b[H\x1b[2Jab\x1b[2;1Hc\x1b[3;11H50%");
  console.moveCursor(3, 10);
  console.printText(" 50%");
  EXPECT_EQ(terminal.take(), "") << "a redraw that changes nothing writes nothing";
  console.moveCursor(3, 10);
  console.printText(" 51%");
  EXPECT_EQ(terminal.take(), "\x1b[3;12H1\x1b[3;14H");
  console.moveCursor(3, 10);
  console.setColour(14);
  console.printText(" 51%");
  EXPECT_EQ(terminal.take(), "\x1b[3;10H\x1b[93m 51%");
}

TEST(TerminalOutput, ScrollingMovesRowsOneToTwentyFourOnly) {
  Terminal terminal;
  Console& console = terminal.console;
  console.clearScreen();
  console.moveCursor(24, 1);
  terminal.take();
  console.printText("x");
  console.printLineEnd();
  console.printText("y");
  EXPECT_EQ(terminal.take(), "\x1b[24;1Hx\x1b[1;24r\x1b[24;1H\n\x1b[r\x1b[24;1Hy");
}

TEST(TerminalOutput, OutputIsBufferedUntilACursorMoveOrFlush) {
  Terminal terminal;
  Console& console = terminal.console;
  console.printText("abc");
  console.beep();
  EXPECT_EQ(terminal.sink->bytes(), "");
  console.moveCursor(1, 1);
  EXPECT_EQ(terminal.sink->bytes(), "abc\a\r");
}

TEST(TerminalOutput, FinishPlacesTheCursorWhereTheNextOutputWouldGoAndResetsTheColour) {
  const struct {
    int row, column;
    std::string text;
    std::string expected;
  } cases[] = {
      {3, 1, "hi", "\x1b[3;1H\x1b[92mhi\x1b[0m"},
      {3, 75, "abcdef", "\x1b[3;75H\x1b[92mabcdef\x1b[4;1H\x1b[0m"},
      // On row 24 the next output would scroll: the prompt gets a row of its own.
      {24, 78, "abc", "\x1b[24;78H\x1b[92mabc\x1b[24;80H\r\n\x1b[0m"},
  };
  for (const auto& c : cases) {
    Terminal terminal;
    Console& console = terminal.console;
    console.clearScreen();
    console.moveCursor(c.row, c.column);
    terminal.take();
    console.setColour(10);
    console.printText(c.text);
    console.finish();
    EXPECT_EQ(terminal.take(), c.expected) << c.text;
  }
  Terminal plain(noColour());
  plain.console.setColour(10);
  plain.console.printText("q");
  plain.console.finish();
  EXPECT_EQ(plain.take(), "q");
}

// Cell by cell, what a terminal fed with the output shows against the model.
void expectTerminalShowsModel(const testing::VtScreen& vt, const Screen& screen, unsigned seed) {
  ASSERT_EQ(vt.error(), "") << "seed " << seed;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      std::string want;
      if (cell.character != 0) {
        appendUtf8(want, cell.character);
      } else {
        want = screen.glyphs().displayForm(cell.byte, CharacterSet::kUtf8);
      }
      ASSERT_EQ(vt.glyph(row, column), want) << "seed " << seed << " at " << row << "," << column;
      if (want != " ") {
        ASSERT_EQ(vt.colour(row, column), cell.colour)
            << "seed " << seed << " at " << row << "," << column;
      }
    }
  }
}

TEST(TerminalOutput, ATerminalShowsWhatTheScreenModelHolds) {
  const std::string alphabet = "ab %\x82\xE1\xA5\xDB\x01\x1b\x7f";
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Terminal terminal;
    Console& console = terminal.console;
    testing::VtScreen vt;
    console.clearScreen();
    for (int step = 0; step < 600; ++step) {
      const int what = below(100);
      if (what < 40) {
        std::string text;
        for (int length = below(below(4) == 0 ? 170 : 12); length > 0; --length) {
          text.push_back(
              alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))]);
        }
        console.printText(text);
      } else if (what < 45) {
        // A directory in UTF-8: a cell per character, wide ones as "?".
        console.printFileSystemText(below(2) == 0 ? "/srv/файлы/café/游戏" : "/srv/\xE9t\xE9");
      } else if (what < 60) {
        console.printLineEnd();
      } else if (what < 70) {
        console.moveCursor(1 + below(kScreenRows), 1 + below(kScreenColumns));
      } else if (what < 85) {
        console.setColour(below(32));
      } else if (what < 99) {
        // A progress-like redraw in one place, mostly unchanged.
        ScreenOnlyScope screenOnly(console);
        console.moveCursor(2, 30);
        console.printText(below(3) == 0 ? " 51%" : " 50%");
      } else {
        console.clearScreen();
      }
      if (step % 40 == 0) {
        vt.feed(terminal.take());
        expectTerminalShowsModel(vt, console.screen(), seed);
      }
    }
    console.finish();
    vt.feed(terminal.take());
    expectTerminalShowsModel(vt, console.screen(), seed);
    if (!console.screen().pastLastColumn()) {
      EXPECT_EQ(vt.row(), console.cursorRow()) << "seed " << seed;
      EXPECT_EQ(vt.column(), console.cursorColumn()) << "seed " << seed;
    }
  }
}

TEST(TerminalOutput, KeyWaitTakesOneKeyAndRestoresTheTerminal) {
  testing::PseudoTerminal pty;
  if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal available";
  ASSERT_TRUE(pty.canonicalWithEcho());
  TerminalSettings settings;
  settings.keyWait = true;
  settings.inputDescriptor = pty.slave();
  Terminal terminal(settings);
  EXPECT_TRUE(terminal.console.canWaitForKey());
  terminal.console.printText("Hit any key");
  pty.typeDuring([&] { terminal.console.waitForKey(); });
  EXPECT_EQ(terminal.sink->bytes(), "Hit any key") << "written before the wait";
  EXPECT_TRUE(pty.canonicalWithEcho());
  EXPECT_FALSE(Terminal().console.canWaitForKey());
}

}  // namespace
}  // namespace tavlorn
