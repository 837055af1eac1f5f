#include "app/program.h"

#include <new>

#include "app/command_line.h"
#include "app/constants.h"
#include "app/help.h"
#include "catalogue/job.h"
#include "catalogue/reader.h"
#include "primitives/failure_report.h"
#include "primitives/markup.h"
#include "tree/walk.h"

namespace tavlorn {

namespace {

int dispatch(State& state, const std::vector<std::string>& arguments) {
  const CommandLine line = readCommandLine(arguments);
  if (line.longOption == LongOption::kVersion) {
    state.console.printText(std::string("tavlorn ") + kVersionText);
    state.console.printLineEnd();
    return kExitNormal;
  }
  if (line.longOption == LongOption::kHelp) {
    showHelp(state.console, false);
    return kExitNormal;
  }
  state.commandText = line.commandText;
  try {
    state.table.entries.reserve(kMaxEntries);
  } catch (const std::bad_alloc&) {
    throw Failure(Message::kOutOfMemory);
  }
  if (findText(state.commandText, "?") != 0) {
    showHelp(state.console, false);
    return kExitNormal;
  }
  state.options = parseOptions(state.commandText);
  if (state.options.allDirectories) return walkTree(state);
  if (fileIsPresent(state, "files.bbs")) return runCatalogueJob(state);
  state.console.clearScreen();
  state.console.setColour(10);
  printMarkup(state.console, "%10%File %9%FILES.BBS%10% not found in current directory!");
  state.options.catalogueNotFound = 1;
  showHelp(state.console, true);
  return kExitNoCatalogue;
}

}  // namespace

int runProgram(State& state, const std::vector<std::string>& arguments) {
  int status;
  try {
    try {
      status = dispatch(state, arguments);
      state.files.closeAllFiles();
    } catch (const std::bad_alloc&) {
      throw Failure(Message::kOutOfMemory);
    }
  } catch (const Failure& failure) {
    failureReport(state.console, state.files, failure);
    status = kExitFailure;
  }
  state.console.finish();
  return status;
}

}  // namespace tavlorn
