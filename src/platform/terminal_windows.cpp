// The console on Windows. The screen floor writes ECMA-48 sequences; the
// console takes them once its output has ENABLE_VIRTUAL_TERMINAL_PROCESSING
// (Windows 10 and later), and the output mode is given back at exit.
#include <io.h>
#include <windows.h>

#include <cstdlib>

#include "platform/terminal.h"

namespace tavlorn {

namespace {

constexpr char kReset[] = "\x1b[0m";

struct SavedOutput {
  HANDLE handle = nullptr;
  DWORD mode = 0;
};

SavedOutput& savedOutput() {
  static SavedOutput saved;
  return saved;
}

volatile LONG resetColourOnInterrupt = 0;

void restoreOutputMode() {
  const SavedOutput& saved = savedOutput();
  if (saved.handle != nullptr) ::SetConsoleMode(saved.handle, saved.mode);
}

// Called on a thread of its own while the main thread may be writing.
BOOL WINAPI endByInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  if (resetColourOnInterrupt != 0) {
    DWORD wrote = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), kReset, sizeof kReset - 1, &wrote, nullptr);
  }
  restoreOutputMode();
  // Not handled: the system's own handler ends the program, as Ctrl-C does.
  return FALSE;
}

bool isModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
  }
}

}  // namespace

TerminalFacts standardTerminal() {
  TerminalFacts facts;
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  const bool outputIsConsole = ::GetConsoleMode(output, &mode) != 0;
  if (outputIsConsole && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
    const DWORD wanted = mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING | ENABLE_PROCESSED_OUTPUT;
    if (::SetConsoleMode(output, wanted) && savedOutput().handle == nullptr) {
      savedOutput() = {output, mode};
      std::atexit(restoreOutputMode);
      mode = wanted;
    }
  }
  // An older console shows the sequences as text: it gets the plain log.
  facts.sequences = outputIsConsole && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  DWORD inputMode = 0;
  facts.keyWait = outputIsConsole && ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &inputMode);
  const char* noColour = std::getenv("NO_COLOR");
  facts.noColour = noColour != nullptr && *noColour != '\0';
  facts.outputIsTerminal = outputIsConsole;
  // The console is written in UTF-16 from the screen's UTF-8 (byte_sink_windows.cpp),
  // whatever its code pages, and a redirected log is UTF-8.
  facts.characterSet = CharacterSet::kUtf8;
  // Standard error takes the OEM code page's bytes (byte_sink_windows.cpp).
  facts.errorIsTerminal = ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
  facts.errorCharacterSet = CharacterSet::kDosCodePage;
  return facts;
}

void installInterruptHandlers(bool resetColour) {
  resetColourOnInterrupt = resetColour ? 1 : 0;
  ::SetConsoleCtrlHandler(endByInterrupt, TRUE);
}

void waitForOneKey(int input) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime hands a HANDLE out as an intptr_t
  const HANDLE console = reinterpret_cast<HANDLE>(::_get_osfhandle(input));
  DWORD mode = 0;
  if (::GetConsoleMode(console, &mode) == 0) return;
  // Input records come whatever the line mode; Ctrl-C still interrupts.
  ::FlushConsoleInputBuffer(console);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!::ReadConsoleInputW(console, &record, 1, &got)) return;
    if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !isModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
      return;
    }
  }
}

int standardInput() {
  return 0;
}

}  // namespace tavlorn
