#include "screen/log_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screen/glyphs.h"
#include "screen/utf8_fault.h"
#include "support/pseudo_terminal.h"
#include "support/string_sink.h"

namespace tavlorn {
namespace {

struct Log {
  // A log made under a locale of `characterSet`.
  explicit Log(CharacterSet characterSet = CharacterSet::kUtf8, int keyInput = -1)
      : console(make(characterSet, keyInput)) {}

  std::unique_ptr<ConsoleOutput> make(CharacterSet characterSet, int keyInput) {
    auto owned = std::make_unique<testing::StringSink>();
    sink = owned.get();
    return std::make_unique<LogOutput>(std::move(owned), logCharacterSet(characterSet), keyInput);
  }
  const std::string& text() const { return sink->bytes(); }

  testing::StringSink* sink = nullptr;
  Console console;
};

// The screen of a catalogue job, as the job draws it.
TEST(LogOutput, HoldsThePrintedTextWithoutColoursScreenOnlyOutputOrCursorMoves) {
  Log log;
  Console& c = log.console;
  c.clearScreen();
  c.setColour(15);
  c.printText("Reading information...");
  for (const char* percent : {" 0 %", " 50 %", " 100 %"}) {
    ScreenOnlyScope screenOnly(c);
    c.moveCursor(1, 23);
    c.setColour(11);
    c.printText(percent);
  }
  c.printLineEnd();
  c.setColour(12);
  c.printText("         Exist files:");
  c.moveCursor(c.cursorRow(), 1);
  c.printText("! FILES NOT FOUND !   ");
  c.printLineEnd();
  {
    ScreenOnlyScope screenOnly(c);
    c.moveCursor(1, 45);
    c.printText("Processing file A.ZIP");
    c.printLineEnd();
    c.moveCursor(3, 1);
  }
  c.beep();
  c.printText("Done.");
  c.printLineEnd();
  c.finish();
  EXPECT_EQ(log.text(), "Reading information...\n! FILES NOT FOUND !   \nDone.\n");
}

TEST(LogOutput, AMoveCutsTheLineOnlyWhereItOverwritesIt) {
  const struct {
    int column;
    std::string expected;
  } cases[] = {
      {1, "XY\n"},
      {3, "abXY\n"},
      {6, "abcdeXY\n"},
      {9, "abcdeXY\n"},  // beyond the line: nothing to cut
  };
  for (const auto& c : cases) {
    Log log;
    log.console.moveCursor(2, 1);
    log.console.printText("abcde");
    log.console.moveCursor(2, c.column);
    log.console.printText("XY");
    log.console.printLineEnd();
    EXPECT_EQ(log.text(), c.expected) << c.column;
  }
}

TEST(LogOutput, AWrapContinuesTheLineAndACutCountsColumnsOfTheRowItIsIn) {
  Log log;
  Console& c = log.console;
  c.printText(std::string(100, 'a'));
  c.moveCursor(c.cursorRow(), 11);
  c.printText("b");
  c.printLineEnd();
  EXPECT_EQ(log.text(), std::string(90, 'a') + "b\n");
}

TEST(LogOutput, TextPrintedInAnotherRowIsAnotherLine) {
  Log log;
  Console& c = log.console;
  c.printText("first");
  c.moveCursor(5, 3);
  c.printText("second");
  c.printLineEnd();
  c.printLineEnd();
  c.clearScreen();
  c.printText("third");
  c.clearScreen();
  c.finish();
  EXPECT_EQ(log.text(), "first\nsecond\n\nthird\n");
}

TEST(LogOutput, WritesWholeLinesAndTheRestWhenFlushed) {
  Log log;
  Console& c = log.console;
  c.printText("Creating new FILES.BBS ..");
  EXPECT_EQ(log.text(), "");
  c.flush();
  EXPECT_EQ(log.text(), "Creating new FILES.BBS ..");
  // What a flush wrote stays; a later cut can only shorten the rest.
  c.printText("xyz");
  c.moveCursor(1, 3);
  c.printLineEnd();
  c.printText("Hit");
  c.finish();
  EXPECT_EQ(log.text(), "Creating new FILES.BBS ..\nHit");
}

// CP866 as UTF-8 in every locale but a DOS code page, so that a cron log
// made in the C locale is text; control bytes as on the terminal.
TEST(LogOutput, HighBytesAreUtf8UnlessTheLocaleIsADosCodePage) {
  const struct {
    CharacterSet characterSet;
    std::string expected;
  } cases[] = {
      {CharacterSet::kUtf8, "Все☺←⌂Ы\n"},
      {CharacterSet::kOther, "Все☺←⌂Ы\n"},
      {CharacterSet::kDosCodePage, "\x82\xE1\xA5???\x9B\n"},
  };
  for (const auto& c : cases) {
    Log log(c.characterSet);
    log.console.printText("\x82\xE1\xA5\x01\x1b\x7f\x9B");
    log.console.printLineEnd();
    EXPECT_EQ(log.text(), c.expected) << static_cast<int>(c.characterSet);
  }
}

// The glyphs of code page `number`, as the system decodes it.
Glyphs glyphsOf(int number) {
  const std::optional<CodePage> page = systemCodePage(number);
  EXPECT_TRUE(page) << "the system has no code page " << number;
  return page ? Glyphs(*page) : Glyphs();
}

TEST(LogOutput, HighBytesAreCharactersOfTheConsolesCodePage) {
  const struct {
    int codePage;
    std::string expected;        // of "\x82\xC9\xCD\xBB\x98\xE0" and a directory
    std::string directoryBytes;  // what "é" of the file system becomes in a cell
  } cases[] = {
      {437, "é╔═╗ÿα", "\x82"},
      {850, "é╔═╗ÿÓ", "\x82"},
      {852, "é╔═╗śÓ", "\x82"},
      {866, "В╔═╗Шр", "?"},
      // 0x98 is none of CP1251's, and a C1 control would reach no log.
      {1251, "‚ЙН»?а", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    Log log;
    log.console.showIn(glyphsOf(c.codePage));
    log.console.printText("\x82\xC9\xCD\xBB\x98\xE0");
    log.console.printLineEnd();
    EXPECT_EQ(log.text(), c.expected + "\n");
    std::string bytes;
    std::u32string characters;
    ASSERT_TRUE(log.console.glyphs().decodeFileSystemText("é", bytes, characters));
    EXPECT_EQ(bytes, c.directoryBytes);
  }
}

// The code page is the console's own: two consoles of one process show the
// same bytes in two code pages, line for line in turn.
TEST(LogOutput, TwoConsolesShowTwoCodePagesAtOnce) {
  Log cyrillic;
  Log latin;
  latin.console.showIn(glyphsOf(437));
  for (int line = 0; line < 2; ++line) {
    for (Log* log : {&cyrillic, &latin}) {
      log->console.printText("\x8F\xE0\xA8\xA2\xA5\xE2 \x82");
      log->console.printLineEnd();
    }
  }
  EXPECT_EQ(cyrillic.text(), "Привет В\nПривет В\n");
  EXPECT_EQ(latin.text(), "Åα¿óÑΓ é\nÅα¿óÑΓ é\n");
}

TEST(LogOutput, InTheCLocaleEveryByteAndDirectoryMakesValidUtf8) {
  Log log(CharacterSet::kOther);
  Console& c = log.console;
  for (int byte = 0; byte < 256; ++byte) c.printText(std::string(1, static_cast<char>(byte)));
  c.printLineEnd();
  // A directory in UTF-8 shows as it is; one that is no UTF-8 as catalogue bytes.
  c.printFileSystemText("/srv/файлы/café/\xC2\x9B/游");
  c.printLineEnd();
  c.printFileSystemText("/srv/\x8F\xE0\xA8\xA2\xA5\xE2/\xFF");
  c.printLineEnd();
  c.finish();
  EXPECT_EQ(testing::utf8Fault(log.text()), "") << log.text();
  EXPECT_NE(log.text().find("\n/srv/файлы/café/?/?\n/srv/Привет/\u00A0\n"), std::string::npos)
      << log.text();
}

TEST(LogOutput, ADosCodePageLogWritesADirectoryAsItsBytes) {
  Log log(CharacterSet::kDosCodePage);
  log.console.printFileSystemText("/srv/файлы");
  log.console.printLineEnd();
  EXPECT_EQ(log.text(), "/srv/файлы\n");
  EXPECT_FALSE(log.console.showsUtf8());
}

// A cut made by a move counts cells, and a character of a directory is one cell.
TEST(LogOutput, AMoveCutsADirectoryAtItsCharacters) {
  Log log;
  Console& c = log.console;
  c.moveCursor(2, 1);
  c.printFileSystemText("/é/ж/x");
  c.moveCursor(2, 5);
  c.printText("!");
  c.printLineEnd();
  EXPECT_EQ(log.text(), "/é/ж!\n");
}

TEST(LogOutput, NeverWritesAControlByteOtherThanTheLineEnd) {
  Log log;
  Console& c = log.console;
  for (int colour = 0; colour < 32; ++colour) {
    c.setColour(colour);
    for (int byte = 0; byte < 256; ++byte) c.printText(std::string(1, static_cast<char>(byte)));
    c.beep();
    c.printLineEnd();
  }
  c.finish();
  for (char ch : log.text()) {
    const auto byte = static_cast<unsigned char>(ch);
    ASSERT_TRUE((byte >= 32 && byte != 127) || byte == '\n') << int{byte};
  }
}

// A terminal that takes no escape sequences (TERM=dumb) gets the log, and
// the person at it still gets the key wait.
TEST(LogOutput, WaitsForAKeyOnlyWhenGivenATerminal) {
  EXPECT_FALSE(Log().console.canWaitForKey());
  testing::PseudoTerminal pty;
  if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal available";
  Log log(CharacterSet::kUtf8, pty.slave());
  EXPECT_TRUE(log.console.canWaitForKey());
  log.console.printText("Hit any key to return to system");
  pty.typeDuring([&] { log.console.waitForKey(); });
  EXPECT_EQ(log.text(), "Hit any key to return to system") << "written before the wait";
  EXPECT_TRUE(pty.canonicalWithEcho());
}

}  // namespace
}  // namespace tavlorn
