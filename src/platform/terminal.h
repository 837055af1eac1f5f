// What the program's standard streams are connected to, and the terminal
// handling that stays outside the system-call seam: signal handlers and the
// key wait must work while a failure is being reported.
#pragma once

#include <string_view>

namespace tavlorn {

// What the locale's character set makes of the bytes 128 to 255 of a catalogue.
enum class CharacterSet {
  kUtf8,
  // A DOS code page: the bytes are characters of the terminal as they are.
  kDosCodePage,
  // Any other (the C locale's ASCII, ISO 8859, KOI8): there bytes 128 to 159
  // can be C1 controls (0x9B is CSI on a terminal that takes 8-bit controls).
  kOther,
};

// The kind of the character set named `codeset` (as nl_langinfo(CODESET)
// gives it; letter case, "-" and "_" do not count). The DOS code pages are
// those of the "IBMnnn" and "CPnnn" forms with nnn one of 437, 720, 737, 775,
// 850, 852, 855, 857, 858, 860, 861, 862, 863, 864, 865, 866, 869 and 1125
// (CP1125, the Ukrainian form of 866); "CP1251" and the like are Windows code
// pages, not DOS ones.
CharacterSet characterSetNamed(std::string_view codeset);

struct TerminalFacts {
  // Standard output is a terminal that takes escape sequences (TERM is set and not "dumb").
  bool sequences = false;
  // Standard input and output are both terminals: a person can press a key.
  bool keyWait = false;
  // NO_COLOR is set to a non-empty value.
  bool noColour = false;
  // Standard output is a terminal (whether or not it takes escape sequences).
  bool outputIsTerminal = false;
  // The character set of the locale (LC_ALL, LC_CTYPE, LANG).
  CharacterSet characterSet = CharacterSet::kOther;
  // Standard error is a terminal.
  bool errorIsTerminal = false;
  // What standard error shows bytes 128 to 255 as: on a terminal the
  // locale's character set; in a file or a pipe, like a log, UTF-8 unless the
  // locale is a DOS code page.
  CharacterSet errorCharacterSet = CharacterSet::kUtf8;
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
