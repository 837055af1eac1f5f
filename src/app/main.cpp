// The tavlorn program: sorts and tidies BBS file catalogues (FILES.BBS).
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/failure_report.h"
#include "app/program.h"
#include "basic/failure.h"
#include "files/file_errors.h"
#include "platform/process.h"
#include "screen/error_lines.h"
#include "screen/standard_output.h"

namespace {

// Memory held back from the start, so that a failed allocation can still be
// reported: throwing std::bad_alloc itself needs a little memory, and without
// it the runtime ends the program with no word about why.
constexpr std::size_t kReserve = 256 * 1024;
void* reserve = nullptr;

void releaseReserve() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(nullptr);
}

// The report for a program that runs out of memory before its console exists.
int outOfMemoryAtStart() {
  // Nothing here may take memory from the heap: the report and the reason
  // line are written as failureLine and reasonLine word them.
  const tavlorn::Failure failure(tavlorn::ErrorCode::kOutOfMemory);
  std::printf("\r\n%s%s%s\r\n", failure.what(), tavlorn::kReportModule, failure.place().c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "%s%s\n", tavlorn::kErrorLinePrefix, failure.what());
  return static_cast<int>(tavlorn::ExitStatus::kFailure);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavlorn;
  reserve = std::malloc(kReserve);
  if (reserve == nullptr) return outOfMemoryAtStart();
  std::set_new_handler(releaseReserve);
  ignoreBrokenPipeSignal();
  try {
    std::setlocale(LC_CTYPE, "");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // What the standard streams are, asked of the system once.
    const TerminalFacts terminal = standardTerminal();
    Console console(makeStandardOutput(terminal));
    const std::unique_ptr<ByteSink> errors = makeStandardErrorLines(terminal, console.screen());
    const std::unique_ptr<ByteSink> output = standardOutputSink();
    ProgramContext context{console, SystemCalls::real(),   processDirectory(), *errors,
                           *output, diffStyleFor(terminal)};
    return static_cast<int>(runProgram(context, arguments));
  } catch (const std::bad_alloc&) {
    return outOfMemoryAtStart();
  }
}
