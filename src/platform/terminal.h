// What the program's standard streams are connected to, and the terminal
// handling that stays outside the system-call seam: signal handlers and the
// key wait must work while a failure is being reported.
#pragma once

namespace tavlorn {

struct TerminalFacts {
  // Standard output is a terminal that takes escape sequences (TERM is set and not "dumb").
  bool sequences = false;
  // Standard input and output are both terminals: a person can press a key.
  bool keyWait = false;
  // NO_COLOR is set to a non-empty value.
  bool noColour = false;
  // The locale's character set is UTF-8.
  bool utf8 = false;
};

TerminalFacts standardTerminal();

// SIGINT and SIGTERM reset the terminal's colour (with `resetColour`) and a
// key wait's modes, then end the program as the signal would.
void installInterruptHandlers(bool resetColour);

// Empties the pending input of the terminal `input`, reads one byte in
// non-canonical mode without echo, and restores the terminal's modes.
void waitForOneKey(int input);

// The descriptor of standard input, for waitForOneKey.
int standardInput();

}  // namespace tavlorn
