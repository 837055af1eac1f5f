#include "screen/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "screen/log_output.h"
#include "screen/terminal_output.h"
#include "support/pseudo_terminal.h"
#include "support/string_sink.h"

namespace tavlorn {
namespace {

// Runs `child` in a child process whose standard output is a pseudo-terminal
// (or a pipe when `terminal` is false), with TERM and NO_COLOR as given; gives
// what it wrote and how it ended. The child's exit status is child()'s result.
struct Ended {
  std::string output;
  int status = 0;
};

template <typename Child>
Ended runChild(bool terminal, const char* term, const char* noColour, Child child) {
  int readEnd = -1, writeEnd = -1;
  if (terminal) {
    readEnd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (readEnd < 0 || ::grantpt(readEnd) != 0 || ::unlockpt(readEnd) != 0) return {"no pty", -1};
    writeEnd = ::open(::ptsname(readEnd), O_RDWR | O_NOCTTY);
  } else {
    int ends[2];
    if (::pipe(ends) != 0) return {"no pipe", -1};
    readEnd = ends[0];
    writeEnd = ends[1];
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(writeEnd, STDOUT_FILENO);
    if (term)
      ::setenv("TERM", term, 1);
    else
      ::unsetenv("TERM");
    if (noColour)
      ::setenv("NO_COLOR", noColour, 1);
    else
      ::unsetenv("NO_COLOR");
    ::_exit(child());
  }
  ::close(writeEnd);
  Ended ended;
  int status = 0;
  ::waitpid(pid, &status, 0);
  ended.status = status;
  char chunk[256];
  pollfd ready{readEnd, POLLIN, 0};
  while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
    const ssize_t got = ::read(readEnd, chunk, sizeof chunk);
    if (got <= 0) break;
    ended.output.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(readEnd);
  return ended;
}

int kindOfOutput() {
  const auto output = makeStandardOutput();
  if (dynamic_cast<TerminalOutput*>(output.get())) return 1;
  if (dynamic_cast<LogOutput*>(output.get())) return 2;
  return 3;
}

TEST(StandardOutput, ATerminalWithAUsableTermGetsTheTerminalOutputElseTheLog) {
  const struct {
    bool terminal;
    const char* term;
    int kind;
  } cases[] = {
      {true, "xterm", 1}, {true, "dumb", 2}, {true, "", 2}, {true, nullptr, 2}, {false, "xterm", 2},
  };
  for (const auto& c : cases) {
    const Ended ended = runChild(c.terminal, c.term, nullptr, kindOfOutput);
    ASSERT_TRUE(WIFEXITED(ended.status)) << ended.output;
    EXPECT_EQ(WEXITSTATUS(ended.status), c.kind)
        << c.terminal << " " << (c.term ? c.term : "unset");
  }
}

int signalledAfterColour() {
  Console console(makeStandardOutput());
  console.setColour(12);
  console.printText("x");
  console.flush();
  ::raise(SIGTERM);
  return 0;  // not reached: the signal ends the process
}

TEST(StandardOutput, ASignalResetsTheColourAndEndsTheProgramAsTheSignalWould) {
  const Ended ended = runChild(true, "xterm", nullptr, signalledAfterColour);
  ASSERT_TRUE(WIFSIGNALED(ended.status)) << ended.output;
  EXPECT_EQ(WTERMSIG(ended.status), SIGTERM);
  EXPECT_EQ(ended.output, "\x1b[91mx\x1b[0m");

  const Ended plain = runChild(true, "xterm", "1", signalledAfterColour);
  ASSERT_TRUE(WIFSIGNALED(plain.status));
  EXPECT_EQ(plain.output, "x") << "NO_COLOR: nothing to reset";
}

TEST(StandardOutput, ASignalDuringTheKeyWaitRestoresTheTerminalModes) {
  for (const char* term : {"xterm", "dumb"}) {
    testing::PseudoTerminal pty;
    if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal available";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(pty.slave(), STDIN_FILENO);
      ::dup2(pty.slave(), STDOUT_FILENO);
      ::setenv("TERM", term, 1);
      Console console(makeStandardOutput());
      console.waitForKey();
      ::_exit(0);
    }
    // Wait until the child has the terminal in non-canonical mode, then end it.
    bool waiting = false;
    for (int attempt = 0; attempt < 500 && !waiting; ++attempt) {
      struct termios modes;
      waiting = ::tcgetattr(pty.slave(), &modes) == 0 && (modes.c_lflag & ICANON) == 0;
      if (!waiting) ::usleep(10000);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(waiting) << "the key wait never began with TERM=" << term;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << term;
    EXPECT_TRUE(pty.canonicalWithEcho()) << term;
  }
}

TEST(StandardOutput, TheCharacterSetIsUtf8ADosCodePageOrOther) {
  const struct {
    const char* codeset;
    CharacterSet kind;
  } cases[] = {
      {"UTF-8", CharacterSet::kUtf8},         {"utf8", CharacterSet::kUtf8},
      {"IBM866", CharacterSet::kDosCodePage}, {"CP866", CharacterSet::kDosCodePage},
      {"cp-437", CharacterSet::kDosCodePage}, {"IBM850", CharacterSet::kDosCodePage},
      {"CP1125", CharacterSet::kDosCodePage}, {"ANSI_X3.4-1968", CharacterSet::kOther},
      {"ISO-8859-1", CharacterSet::kOther},   {"KOI8-R", CharacterSet::kOther},
      {"CP1251", CharacterSet::kOther},       {"IBM8660", CharacterSet::kOther},
      {"UTF-16", CharacterSet::kOther},       {"", CharacterSet::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(characterSetNamed(c.codeset), c.kind) << c.codeset;
}

int characterSetUnder(const char* locale) {
  if (std::setlocale(LC_CTYPE, locale) == nullptr) return 9;
  return static_cast<int>(standardTerminal().characterSet);
}

TEST(StandardOutput, TheLocaleGivesTheCharacterSet) {
  const Ended plain = runChild(false, "xterm", nullptr, [] { return characterSetUnder("C"); });
  ASSERT_TRUE(WIFEXITED(plain.status));
  EXPECT_EQ(WEXITSTATUS(plain.status), static_cast<int>(CharacterSet::kOther));
  const Ended utf8 = runChild(false, "xterm", nullptr, [] { return characterSetUnder("C.UTF-8"); });
  ASSERT_TRUE(WIFEXITED(utf8.status));
  if (WEXITSTATUS(utf8.status) == 9) GTEST_SKIP() << "no C.UTF-8 locale on this system";
  EXPECT_EQ(WEXITSTATUS(utf8.status), static_cast<int>(CharacterSet::kUtf8));
}

// What reaches standard output for catalogue bytes (CP866 "Все", 0x9B, the
// control byte 1) and a directory in UTF-8, by the kind of output and the
// locale's character set.
TEST(StandardOutput, BytesFollowTheOutputAndTheCharacterSet) {
  const std::string utf8Line = "Все Ы ☺ /srv/файлы/é\n";
  const std::string dosLine = "\x82\xE1\xA5 \x9B ? /srv/файлы/é\n";
  // A "?" for every byte of a character.
  const std::string otherLine =
      "??? ? ? /srv/" + std::string(10, '?') + "/" + std::string(2, '?') + "\n";
  const struct {
    bool sequences, outputIsTerminal;
    CharacterSet characterSet;
    std::string expected;
  } cases[] = {
      // A terminal that takes escape sequences.
      {true, true, CharacterSet::kUtf8, utf8Line},
      {true, true, CharacterSet::kDosCodePage, dosLine},
      {true, true, CharacterSet::kOther, otherLine},
      // A log in a file or a pipe: UTF-8 unless the locale is a DOS code page.
      {false, false, CharacterSet::kUtf8, utf8Line},
      {false, false, CharacterSet::kOther, utf8Line},
      {false, false, CharacterSet::kDosCodePage, dosLine},
      // A log on a terminal without escape sequences follows the terminal's rule.
      {false, true, CharacterSet::kOther, otherLine},
      {false, true, CharacterSet::kUtf8, utf8Line},
  };
  for (const auto& c : cases) {
    TerminalFacts facts;
    facts.sequences = c.sequences;
    facts.outputIsTerminal = c.outputIsTerminal;
    facts.noColour = true;
    facts.characterSet = c.characterSet;
    auto owned = std::make_unique<testing::StringSink>();
    const testing::StringSink* sink = owned.get();
    Console console(makeOutput(facts, std::move(owned), -1));
    console.printText("\x82\xE1\xA5 \x9B \x01 ");
    console.printFileSystemText("/srv/файлы/é");
    console.printLineEnd();
    console.finish();
    std::string shown = sink->bytes();
    if (c.sequences) shown.replace(shown.find("\r\n"), 2, "\n");
    EXPECT_EQ(shown, c.expected) << c.sequences << c.outputIsTerminal
                                 << static_cast<int>(c.characterSet);
  }
}

}  // namespace
}  // namespace tavlorn
