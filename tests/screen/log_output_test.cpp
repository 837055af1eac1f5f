#include "screen/log_output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/pseudo_terminal.h"
#include "support/string_sink.h"

namespace tavlorn {
namespace {

struct Log {
  explicit Log(bool utf8 = true, int keyInput = -1) : console(make(utf8, keyInput)) {}

  std::unique_ptr<ConsoleOutput> make(bool utf8, int keyInput) {
    auto owned = std::make_unique<testing::StringSink>();
    sink = owned.get();
    return std::make_unique<LogOutput>(std::move(owned), utf8, keyInput);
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

TEST(LogOutput, BytesAppearAsOnTheTerminal) {
  Log utf8;
  utf8.console.printText("\x82\xE1\xA5\x01\x1b\x7f");
  utf8.console.printLineEnd();
  EXPECT_EQ(utf8.text(), "Все☺←⌂\n");
  Log plain(false);
  plain.console.printText("\x82\xE1\xA5\x01\x1b\x7f\t\r\n");
  plain.console.printLineEnd();
  EXPECT_EQ(plain.text(), "\x82\xE1\xA5??????\n");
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
  Log log(true, pty.slave());
  EXPECT_TRUE(log.console.canWaitForKey());
  log.console.printText("Hit any key to return to system");
  pty.typeDuring([&] { log.console.waitForKey(); });
  EXPECT_EQ(log.text(), "Hit any key to return to system") << "written before the wait";
  EXPECT_TRUE(pty.canonicalWithEcho());
}

}  // namespace
}  // namespace tavlorn
