#include "screen/standard_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "screen/log_output.h"
#include "screen/terminal_output.h"
#include "support/pseudo_terminal.h"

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

}  // namespace
}  // namespace tavlorn
