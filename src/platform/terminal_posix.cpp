// The terminal on POSIX systems.
#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace tavlorn {

namespace {

// The modes before a key wait, for a signal that ends it.
struct termios savedModes;
volatile sig_atomic_t waitDescriptor = -1;
volatile sig_atomic_t resetColourOnSignal = 0;

constexpr char kReset[] = "\x1b[0m";

void restoreKeyWaitModes() {
  const int descriptor = waitDescriptor;
  if (descriptor >= 0) ::tcsetattr(descriptor, TCSANOW, &savedModes);
}

extern "C" void endBySignal(int signal) {
  if (resetColourOnSignal != 0) {
    const ssize_t ignored = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
    (void)ignored;
  }
  restoreKeyWaitModes();
  // The handler was installed with SA_RESETHAND: the signal, raised again,
  // ends the program as it would have without us once this handler returns.
  ::raise(signal);
}

}  // namespace

TerminalFacts standardTerminal() {
  TerminalFacts facts;
  const bool outputIsTerminal = ::isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  facts.sequences =
      outputIsTerminal && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
  facts.keyWait = outputIsTerminal && ::isatty(STDIN_FILENO) == 1;
  const char* noColour = std::getenv("NO_COLOR");
  facts.noColour = noColour != nullptr && *noColour != '\0';
  facts.outputIsTerminal = outputIsTerminal;
  const char* codeset = ::nl_langinfo(CODESET);
  facts.characterSet = codeset == nullptr ? CharacterSet::kOther : characterSetNamed(codeset);
  facts.errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
  facts.errorCharacterSet =
      facts.errorIsTerminal || facts.characterSet == CharacterSet::kDosCodePage
          ? facts.characterSet
          : CharacterSet::kUtf8;
  return facts;
}

void installInterruptHandlers(bool resetColour) {
  resetColourOnSignal = resetColour ? 1 : 0;
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = endBySignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

void waitForOneKey(int input) {
  ::tcflush(input, TCIFLUSH);
  struct termios modes;
  if (::tcgetattr(input, &modes) != 0) return;
  savedModes = modes;
  waitDescriptor = input;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (::tcsetattr(input, TCSANOW, &modes) == 0) {
    char key = 0;
    while (::read(input, &key, 1) < 0 && errno == EINTR) {
    }
  }
  ::tcsetattr(input, TCSANOW, &savedModes);
  waitDescriptor = -1;
}

int standardInput() {
  return STDIN_FILENO;
}

}  // namespace tavlorn
