#include "support/run.h"

#include "support/string_sink.h"

namespace tavlorn::testing {

std::vector<std::string> RunResult::rows() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text = console->screen().rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

std::string RunResult::screenText() const {
  std::vector<std::string> all = rows();
  while (!all.empty() && all.back().empty()) all.pop_back();
  std::string text;
  for (const std::string& row : all) text += row + "\n";
  return text;
}

RunResult runProgramIn(const std::string& directory, const std::vector<std::string>& arguments,
                       SystemCalls& os, LibraryFaults* historyFaults) {
  RunResult result;
  result.console = std::make_unique<Console>();
  StringSink errors;
  StringSink output;
  ProgramContext context{*result.console, os,          directory,    errors,
                         output,          DiffStyle{}, historyFaults};
  result.status = static_cast<int>(runProgram(context, arguments, &result.report));
  result.errors = errors.bytes();
  result.output = output.bytes();
  return result;
}

int runProgramWith(std::unique_ptr<ConsoleOutput> output, const std::string& directory,
                   const std::vector<std::string>& arguments) {
  Console console(std::move(output));
  StringSink errors;
  StringSink raw;
  ProgramContext context{console, SystemCalls::real(), directory, errors, raw, DiffStyle{}};
  return static_cast<int>(runProgram(context, arguments));
}

bool screenShowsFailure(const RunResult& run, const std::string& message) {
  const std::string expected = message + " in line 0 of module RORAZAVO at address ";
  for (const std::string& row : run.rows()) {
    if (row.rfind(expected, 0) == 0) return true;
  }
  return false;
}

}  // namespace tavlorn::testing
