// The tavlorn program: sorts and tidies BBS file catalogues (FILES.BBS).
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/constants.h"
#include "app/program.h"
#include "primitives/failure_report.h"
#include "primitives/standard_output.h"

int main(int argc, char** argv) {
  using namespace tavlorn;
  std::setlocale(LC_CTYPE, "");
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  char* here = ::getcwd(nullptr, 0);
  State state(makeStandardOutput(), SystemCalls::real(), here ? here : "/");
  if (here == nullptr) {
    failureReport(state.console, state.files, Failure(Message::kPathNotFound));
    state.console.finish();
    return kExitFailure;
  }
  std::free(here);
  return runProgram(state, arguments);
}
