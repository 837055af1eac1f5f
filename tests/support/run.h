// Running the whole program in-process against a directory and the screen model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/system_calls.h"
#include "screen/console.h"

namespace tavlorn::testing {

struct RunResult {
  int status = -1;
  std::unique_ptr<Console> console;  // the screen model as the run left it
  RunReport report;                  // the run's totals and the last job's counts
  std::string errors;                // what the run wrote to standard error
  std::string output;                // what --diff and --check wrote to standard output
  // The rows of the screen with trailing blanks removed, row 1 first.
  std::vector<std::string> rows() const;
  // Every row joined with "\n", trailing blanks and empty trailing rows removed.
  std::string screenText() const;
};

// Runs the program with `arguments` in `directory`; `historyFaults`, when
// given, is the fault hook around libgit2.
RunResult runProgramIn(const std::string& directory, const std::vector<std::string>& arguments,
                       SystemCalls& os = SystemCalls::real(),
                       LibraryFaults* historyFaults = nullptr);

// Runs the program with `output` as the console's output; returns the exit status.
int runProgramWith(std::unique_ptr<ConsoleOutput> output, const std::string& directory,
                   const std::vector<std::string>& arguments);

// A failure report line as it stands on the screen starts with the message.
bool screenShowsFailure(const RunResult& run, const std::string& message);

}  // namespace tavlorn::testing
