#include "app/command_line.h"

#include "app/switches.h"

namespace tavlorn {

namespace {

std::string requoted(const std::string& argument) {
  const bool prefixSwitch =
      argument.size() >= 2 && argument[0] == '/' && (argument[1] == 'T' || argument[1] == 't');
  if (!prefixSwitch || argument.find('"') != std::string::npos) return argument;
  std::string text = argument.substr(2);
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
    text = text.substr(1, text.size() - 2);
  }
  return argument.substr(0, 2) + "\"" + text + "\"";
}

RunMode modeOf(const OwnOptions& options, std::string_view commandText) {
  if (options.longOption == LongOption::kVersion) return RunMode::kVersion;
  if (options.longOption == LongOption::kHelp || findText(commandText, "?") != 0) {
    return RunMode::kHelp;
  }
  return options.mode;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::string tail;
  bool first = true;
  for (const std::string& argument : arguments) {
    if (isOwnOption(argument)) {
      std::string refusal = takeOwnOption(argument, line.options);
      if (line.refusal.empty()) line.refusal = std::move(refusal);
      continue;
    }
    if (!first) tail.push_back(' ');
    tail += requoted(argument);
    first = false;
  }
  if (line.refusal.empty()) line.refusal = clashOf(line.options);
  line.commandText = upperCase(trimLeft(tail));
  if (line.refusal.empty() && line.options.settings.layout == Layout::kKeep) {
    // A column asked for beside the layout that keeps every column as it is.
    if (const std::string column = columnSwitchIn(line.commandText); !column.empty()) {
      line.refusal = "--layout=keep and " + column + " cannot be used together";
    }
  }
  line.mode = modeOf(line.options, line.commandText);
  return line;
}

}  // namespace tavlorn
