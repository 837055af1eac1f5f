#include "tree/walk.h"

#include "app/constants.h"
#include "catalogue/job.h"
#include "primitives/command.h"
#include "primitives/number.h"

namespace tavlorn {

namespace {

// A listed path ends in a separator and the nine characters of the name.
constexpr std::size_t kNameWithSeparator = 10;

}  // namespace

int walkTree(State& state) {
  Console& console = state.console;
  Files& files = state.files;
  const std::string start = files.currentDirectory();
  console.printText("Create listing...");
  console.printLineEnd();
  runCommand(console, files, "dir /B /S files.bbs >filesbbs.dat");
  const int list = files.freeFileNumber();
  files.openFile("filesbbs.dat", OpenMode::kReading, list);
  while (!files.atEnd(list)) {
    const Text line = files.readLine(list);
    if (line.size() < kNameWithSeparator) continue;
    state.currentDirectory = line.substr(0, line.size() - kNameWithSeparator);
    if (state.currentDirectory.empty()) state.currentDirectory = "/";
    files.changeDirectory(state.currentDirectory);
    if (runCatalogueJob(state) == kExitTableFull) return kExitTableFull;
  }
  // Always home again, where the list lies, whatever the listed paths share.
  files.changeDirectory(start);
  files.closeAllFiles();
  files.deleteFile("filesbbs.dat");
  console.printText("Processed:");
  console.printText(numberText(std::int64_t{state.table.processedCount}));
  console.printText("files");
  console.printLineEnd();
  return kExitNormal;
}

}  // namespace tavlorn
