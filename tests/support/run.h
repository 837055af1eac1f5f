// Running the whole program in-process against a directory and the screen model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/state.h"
#include "primitives/system_calls.h"

namespace tavlorn::testing {

struct RunResult {
  int status = -1;
  std::unique_ptr<State> state;  // the screen model and the records as the run left them
  // The rows of the screen with trailing blanks removed, row 1 first.
  std::vector<std::string> rows() const;
  // Every row joined with "\n", trailing blanks and empty trailing rows removed.
  std::string screenText() const;
};

// Runs the program with `arguments` in `directory`.
RunResult runProgramIn(const std::string& directory, const std::vector<std::string>& arguments,
                       SystemCalls& os = SystemCalls::real());

// A failure report line as it stands on the screen starts with the message.
bool screenShowsFailure(const RunResult& run, const std::string& message);

}  // namespace tavlorn::testing
