/*
 * Chooses how the console reaches standard output: a terminal renderer where escape sequences are
 * taken, else a plain log. When someone may be at the terminal it also installs handlers for
 * SIGINT and SIGTERM, which undo colours and a key wait before the signal ends the program. The
 * handler learns whether to reset colours from one flag, set before it is installed.
 */
#include "primitives/standard_output.h"

#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "primitives/key_wait.h"
#include "primitives/log_output.h"
#include "primitives/terminal_output.h"

namespace tavlorn {

namespace {

volatile sig_atomic_t resetColourOnSignal = 0;

constexpr char kReset[] = "\x1b[0m";

// Runs at any point of the program, so it keeps to async-signal-safe calls: a bare write instead
// of buffered output.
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

void installSignalHandlers(bool resetColour) {
  resetColourOnSignal = resetColour ? 1 : 0;
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    // A signal that is already ignored stays so, as a shell may arrange for a background job.
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = endBySignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

// Asks the locale in force, which is "C" until the program calls setlocale, so that call has to
// come first.
bool localeIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  if (codeset == nullptr) return false;
  std::string_view name(codeset);
  return name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8";
}

bool terminalUsable() {
  if (::isatty(STDOUT_FILENO) != 1) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace

std::unique_ptr<ConsoleOutput> makeStandardOutput() {
  const bool utf8 = localeIsUtf8();
  const bool keyWait = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
  auto sink = std::make_unique<FileDescriptorSink>(STDOUT_FILENO);
  if (!terminalUsable()) {
    // A terminal that takes no escape sequences still has a person at it.
    if (keyWait) installSignalHandlers(false);
    return std::make_unique<LogOutput>(std::move(sink), utf8, keyWait ? STDIN_FILENO : -1);
  }
  const char* noColour = std::getenv("NO_COLOR");
  TerminalSettings settings;
  // An empty NO_COLOR counts as not set.
  settings.colour = noColour == nullptr || *noColour == '\0';
  settings.utf8 = utf8;
  settings.keyWait = keyWait;
  settings.inputDescriptor = STDIN_FILENO;
  installSignalHandlers(settings.colour);
  return std::make_unique<TerminalOutput>(std::move(sink), settings);
}

}  // namespace tavlorn
