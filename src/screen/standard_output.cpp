#include "screen/standard_output.h"

#include "screen/log_output.h"
#include "screen/terminal_output.h"

namespace tavlorn {

std::unique_ptr<ConsoleOutput> makeOutput(const TerminalFacts& facts,
                                          std::unique_ptr<ByteSink> sink, int input) {
  if (!facts.sequences) {
    const CharacterSet written =
        facts.outputIsTerminal ? facts.characterSet : logCharacterSet(facts.characterSet);
    // A terminal that takes no escape sequences still has a person at it.
    return std::make_unique<LogOutput>(std::move(sink), written, facts.keyWait ? input : -1);
  }
  TerminalSettings settings;
  settings.colour = !facts.noColour;
  settings.characterSet = facts.characterSet;
  settings.keyWait = facts.keyWait;
  settings.inputDescriptor = input;
  return std::make_unique<TerminalOutput>(std::move(sink), settings);
}

std::unique_ptr<ConsoleOutput> makeStandardOutput(const TerminalFacts& facts) {
  if (facts.sequences) {
    installInterruptHandlers(!facts.noColour);
  } else if (facts.keyWait) {
    installInterruptHandlers(false);
  }
  return makeOutput(facts, standardOutputSink(), standardInput());
}

}  // namespace tavlorn
