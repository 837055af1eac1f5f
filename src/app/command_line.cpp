#include "app/command_line.h"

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

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::string tail;
  bool first = true;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h" || argument == "--version") {
      if (line.longOption == LongOption::kNone) {
        line.longOption = argument == "--version" ? LongOption::kVersion : LongOption::kHelp;
      }
      continue;
    }
    if (argument == "--diff" || argument == "--check" || argument == "--add-new") {
      (argument == "--diff" ? line.diff : argument == "--check" ? line.check : line.addNew) = true;
      continue;
    }
    if (argument.starts_with("--")) {
      if (line.refusal.empty()) line.refusal = "unknown option '" + argument + "'";
      continue;
    }
    if (!first) tail.push_back(' ');
    tail += requoted(argument);
    first = false;
  }
  line.commandText = upperCase(trimLeft(tail));
  // The whole diff or only the names: the one would hide what the user asked
  // of the other.
  if (line.refusal.empty() && line.diff && line.check) {
    line.refusal = "--diff and --check cannot be used together";
  }
  return line;
}

}  // namespace tavlorn
