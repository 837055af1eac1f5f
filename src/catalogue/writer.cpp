#include "catalogue/writer.h"

#include "catalogue/gatherer.h"
#include "catalogue/progress.h"
#include "catalogue/rewriter.h"
#include "primitives/command.h"
#include "primitives/names.h"
#include "primitives/number.h"

namespace tavlorn {

namespace {

constexpr int kSortedFile = 2;
constexpr int kStatusRow = 1;
constexpr int kStatusColumn = 45;

Text displayName(const Text& name) {
  return name.size() < 12 ? name + Text(12 - name.size(), ' ') : name;
}

void showStatus(State& state, const Text& name) {
  Console& console = state.console;
  if (!console.showsScreenOnly()) return;
  ScreenOnlyScope screenOnly(console);
  console.moveCursor(kStatusRow, kStatusColumn);
  console.setColour(14);
  printUnlessShown(console, "Processing file ");
  console.printText(displayName(name));
  console.printLineEnd();
  console.moveCursor(state.progress.row, state.progress.column);
}

void wipeStatus(Console& console) {
  if (!console.showsScreenOnly()) return;
  ScreenOnlyScope screenOnly(console);
  const int column = console.cursorColumn();
  const int row = console.cursorRow();
  console.moveCursor(kStatusRow, kStatusColumn);
  console.printText(blanks(17));
  console.printText(blanks(12));
  console.printLineEnd();
  console.moveCursor(row, column);
}

}  // namespace

void writeCatalogue(State& state, const CatalogueNames& names) {
  Console& console = state.console;
  Files& files = state.files;
  files.openFile(names.sorted, OpenMode::kWriting, kSortedFile);
  // The new catalogue must never be more readable than the old one was.
  files.copyAccessFrom(kSortedFile, joinPath(files.currentDirectory(), names.catalogue));
  files.setLineFeedEnds(kSortedFile, state.catalogue->lineFeedEnds);
  console.setColour(14);
  console.printText("Creating new FILES.BBS ..");
  console.setColour(10);
  startProgress(state);

  const int count = state.table.count();
  for (int i = 1; i <= count; ++i) {
    showStatus(state, state.table.entries[static_cast<std::size_t>(i - 1)].name);
    console.setColour(10);
    const std::int32_t lineCount = gatherDescription(state, i);
    writeEntry(state, i, lineCount, kSortedFile);
    showProgress(state, i, count);
  }

  files.syncFile(kSortedFile);
  files.closeFile(kSortedFile);
  console.printLineEnd();
  console.setColour(15);
  wipeStatus(console);
  console.printText("Renaming...");
  console.printLineEnd();

  checkUnchanged(files, names, *state.catalogue);
  runCommand(console, files, "if exist files.bak del files.bak");
  replaceCatalogue(files, names, *state.catalogue);
  if (count == 0) files.deleteFile(names.catalogue);

  console.setColour(13);
  console.printText("Maximum length of file description:");
  console.printText(numberText(state.longestDescription));
  console.printText("bytes");
  console.printLineEnd();
  console.setColour(7);
  console.printText("Done.");
  console.printLineEnd();
}

}  // namespace tavlorn
