#include "screen/standard_output.h"

#include "platform/byte_sink.h"
#include "platform/terminal.h"
#include "screen/log_output.h"
#include "screen/terminal_output.h"

namespace tavlorn {

std::unique_ptr<ConsoleOutput> makeStandardOutput() {
  const TerminalFacts facts = standardTerminal();
  const int input = standardInput();
  if (!facts.sequences) {
    // A terminal that takes no escape sequences still has a person at it.
    if (facts.keyWait) installInterruptHandlers(false);
    return std::make_unique<LogOutput>(standardOutputSink(), facts.utf8,
                                       facts.keyWait ? input : -1);
  }
  TerminalSettings settings;
  settings.colour = !facts.noColour;
  settings.utf8 = facts.utf8;
  settings.keyWait = facts.keyWait;
  settings.inputDescriptor = input;
  installInterruptHandlers(settings.colour);
  return std::make_unique<TerminalOutput>(standardOutputSink(), settings);
}

}  // namespace tavlorn
