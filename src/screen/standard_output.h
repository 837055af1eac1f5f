// The console output the program uses: a terminal or a plain log.
#pragma once

#include <memory>

#include "platform/byte_sink.h"
#include "platform/terminal.h"
#include "screen/console.h"

namespace tavlorn {

// The output for a standard output with `facts`, writing to `sink`, waiting
// for keys on `input`: a terminal output when it takes escape sequences, else
// a log. A log on a terminal (TERM=dumb) writes its characters by the
// terminal's rule, since raw bytes 128 to 159 reach a terminal there too;
// any other log is UTF-8 unless the locale is a DOS code page.
std::unique_ptr<ConsoleOutput> makeOutput(const TerminalFacts& facts,
                                          std::unique_ptr<ByteSink> sink, int input);

// makeOutput for the program's standard output, with the interrupt
// handlers that reset the terminal installed. The facts of the streams are
// taken once where a program needs them for more than this.
std::unique_ptr<ConsoleOutput> makeStandardOutput(const TerminalFacts& facts = standardTerminal());

}  // namespace tavlorn
