// The tavlorn program: sorts and tidies BBS file catalogues (FILES.BBS).
#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/process.h"
#include "screen/standard_output.h"

int main(int argc, char** argv) {
  using namespace tavlorn;
  std::setlocale(LC_CTYPE, "");
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  Console console(makeStandardOutput());
  const std::unique_ptr<ByteSink> errors = standardErrorSink();
  ProgramContext context{console, SystemCalls::real(), processDirectory(), *errors};
  return static_cast<int>(runProgram(context, arguments));
}
