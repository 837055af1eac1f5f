#include "catalogue/job_screen.h"

#include "basic/number.h"

namespace tavlorn {

namespace {

constexpr int kStatusRow = 1;
constexpr int kStatusColumn = 45;

// The status shows names in a field of 12 columns, longer ones up to 13
// characters: the status stands at column 45 of a row of 80.
Text displayName(std::string_view name) {
  Text text(name.substr(0, 13));
  if (text.size() < 12) text.append(12 - text.size(), ' ');
  return text;
}

}  // namespace

void JobScreen::startReading(std::string_view directory) {
  console_.clearScreen();
  if (!directory.empty()) {
    console_.setColour(Colour::kLightRed);
    console_.printText("Path: ");
    console_.printFileSystemText(directory);
    console_.printLineEnd();
  }
  console_.setColour(Colour::kWhite);
  console_.printText("Reading information...");
  console_.setColour(Colour::kLightCyan);
  startProgress();
}

void JobScreen::startProgress() {
  row_ = console_.cursorRow();
  column_ = console_.cursorColumn();
  shown_ = -1;
  text_.clear();
  drawnAt_ = 0;
}

bool JobScreen::cellsShow(int row, int column, std::string_view text) const {
  if (column + static_cast<int>(text.size()) > kScreenColumns) return false;
  const Screen& screen = console_.screen();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Cell& cell = screen.cell(row, column + static_cast<int>(i));
    if (cell.byte != static_cast<unsigned char>(text[i]) || cell.colour != screen.colour()) {
      return false;
    }
  }
  return true;
}

void JobScreen::printUnlessShown(std::string_view text) {
  const int row = console_.cursorRow();
  const int column = console_.cursorColumn();
  if (cellsShow(row, column, text)) {
    // The same cells and the same cursor place as printing would leave.
    console_.moveCursor(row, column + static_cast<int>(text.size()));
  } else {
    console_.printText(text);
  }
}

// Leaving it out where nothing shows it leaves the cursor where a line end
// takes it to the same row anyway.
void JobScreen::drawProgress(std::int64_t done, std::int64_t total) {
  const std::int64_t value = wholePercent(done, total);
  if (value != shown_) {
    shown_ = value;
    text_ = numberText(value) + "%";
    drawnAt_ = 0;
  }
  // Nothing has happened on the console since this value was drawn.
  if (console_.changeCount() == drawnAt_) return;
  ScreenOnlyScope screenOnly(console_);
  console_.moveCursor(row_, column_);
  printUnlessShown(text_);
  drawnAt_ = console_.changeCount();
}

void JobScreen::reportTableFull(std::int64_t capacity) {
  console_.printLineEnd();
  console_.printLineEnd();
  console_.beep();
  console_.setColour(Colour::kRed);
  console_.printText("Sorry... Maximum amount of files in FILES.BBS: ");
  console_.printText(numberText(capacity));
  console_.printText("!");
  console_.printLineEnd();
  console_.setColour(Colour::kLightGrey);
  console_.printLineEnd();
  console_.printLineEnd();
}

void JobScreen::reportCounts(const JobCounts& counts, bool existOnly) {
  const std::int32_t kept = counts.kept;
  console_.printLineEnd();
  console_.setColour(Colour::kLightMagenta);
  console_.printText("Found files in FILES.BBS:");
  console_.printText(numberText(std::int64_t{counts.found}));
  console_.printLineEnd();
  if (!existOnly) return;
  console_.setColour(Colour::kLightRed);
  console_.printText("         Exist files:");
  if (counts.found == kept) {
    console_.printText(" \x82\xE1\xA5");  // "all" in CP866
    console_.printLineEnd();
  } else if (kept != 0) {
    console_.printText(numberText(std::int64_t{kept}));
    console_.printLineEnd();
  } else {
    console_.moveCursor(console_.cursorRow(), 1);
    console_.printText("! FILES NOT FOUND !   ");
    console_.printLineEnd();
  }
  if (counts.missing != 0) {
    console_.printText("      Files not found:");
    console_.printText(numberText(std::int64_t{counts.missing}));
    console_.printLineEnd();
  }
}

void JobScreen::reportAdded(std::int32_t added) {
  console_.setColour(Colour::kLightMagenta);
  console_.printText("New files added:");
  console_.printText(numberText(std::int64_t{added}));
  console_.printLineEnd();
}

void JobScreen::reportFilledIn(std::int32_t filledIn) {
  console_.setColour(Colour::kLightMagenta);
  console_.printText("Descriptions filled in:");
  console_.printText(numberText(std::int64_t{filledIn}));
  console_.printLineEnd();
}

void JobScreen::reportNothingPresent() {
  reportLeftAsItIs("Nothing is present: FILES.BBS left as it is.");
}

void JobScreen::reportLeftAsItIs(std::string_view words) {
  console_.setColour(Colour::kLightRed);
  console_.printText(words);
  console_.printLineEnd();
  console_.setColour(Colour::kLightGrey);
}

void JobScreen::startSorting() {
  console_.setColour(Colour::kWhite);
  console_.printText("Sorting...");
}

void JobScreen::endSorting() {
  console_.printLineEnd();
}

void JobScreen::startWriting() {
  console_.setColour(Colour::kYellow);
  console_.printText("Creating new FILES.BBS ..");
  console_.setColour(Colour::kLightGreen);
  startProgress();
}

void JobScreen::showEntry(std::string_view name) {
  if (screenShown_) {
    ScreenOnlyScope screenOnly(console_);
    console_.moveCursor(kStatusRow, kStatusColumn);
    console_.setColour(Colour::kYellow);
    printUnlessShown("Processing file ");
    console_.printText(displayName(name));
    console_.printLineEnd();
    console_.moveCursor(row_, column_);
  }
  console_.setColour(Colour::kLightGreen);
}

void JobScreen::wipeStatus() {
  if (!screenShown_) return;
  ScreenOnlyScope screenOnly(console_);
  const int column = console_.cursorColumn();
  const int row = console_.cursorRow();
  console_.moveCursor(kStatusRow, kStatusColumn);
  console_.printText(blanks(17));
  console_.printText(blanks(12));
  console_.printLineEnd();
  console_.moveCursor(row, column);
}

void JobScreen::endWriting() {
  console_.printLineEnd();
  console_.setColour(Colour::kWhite);
  wipeStatus();
  console_.printText("Renaming...");
  console_.printLineEnd();
}

void JobScreen::reportUndeleted(std::string_view name, std::string_view reason) {
  console_.printText("Could not delete " + std::string(name) + ": " + std::string(reason));
  console_.printLineEnd();
}

void JobScreen::reportDone(std::int64_t longestDescription) {
  console_.setColour(Colour::kLightMagenta);
  console_.printText("Maximum length of file description:");
  console_.printText(numberText(longestDescription));
  console_.printText("bytes");
  console_.printLineEnd();
  console_.setColour(Colour::kLightGrey);
  console_.printText("Done.");
  console_.printLineEnd();
}

}  // namespace tavlorn
