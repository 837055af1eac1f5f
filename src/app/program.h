// The program from its arguments to its exit status.
#pragma once

#include <string>
#include <vector>

#include "app/exit_status.h"
#include "catalogue/records.h"
#include "history/repository.h"
#include "platform/byte_sink.h"
#include "platform/system_calls.h"
#include "screen/console.h"
#include "screen/diff_printer.h"

namespace tavlorn {

// Where a run happens: the console it shows itself on, the system it works
// with, the directory it starts in, and where the reason of a failure goes.
struct ProgramContext {
  Console& console;
  SystemCalls& os;
  std::string startDirectory;
  ByteSink& errors;
  // Where --diff and --check write, and how the diff shows there.
  ByteSink& output;
  DiffStyle diffStyle;
  // For tests: a fault hook around libgit2 for the history.
  LibraryFaults* historyFaults = nullptr;
};

// What a run did, for those who look at it afterwards (tests, the fuzzer).
struct RunReport {
  RunTotals totals;
  std::string endDirectory;  // the file layer's current directory at the end
};

// Runs the whole program on `arguments` (without the program name). Every
// failure ends here, in the failure report.
ExitStatus runProgram(ProgramContext& context, const std::vector<std::string>& arguments,
                      RunReport* report = nullptr);

}  // namespace tavlorn
