#include "app/help.h"

#include <string>
#include <vector>

#include "app/own_options.h"
#include "app/version.h"
#include "basic/number.h"
#include "basic/text.h"
#include "catalogue/records.h"
#include "screen/markup.h"

namespace tavlorn {

namespace {

void printPlain(Console& console, std::string_view text) {
  console.printText(text);
  console.printLineEnd();
}

// The own options' names, parted by blanks alone and filled into rows that
// stay clear of the last column; the manual tells their values. Two rows at
// most fit below the switches: a third would scroll the screen.
void printOwnOptions(Console& console) {
  constexpr std::string_view kLabel = "Own: ";
  constexpr std::size_t kWidth = kScreenColumns - 1;
  std::vector<std::string> rows(1);
  std::size_t width = kLabel.size();
  for (const std::string_view name : ownOptionNames()) {
    if (!rows.back().empty() && width + 1 + name.size() > kWidth) {
      rows.emplace_back();
      width = 0;
    }
    std::string& row = rows.back();
    if (!row.empty()) {
      row += ' ';
      ++width;
    }
    row += name;
    width += name.size();
  }
  printMarkup(console, "%11%" + std::string(kLabel) + "%14%" + rows.front());
  for (std::size_t i = 1; i < rows.size(); ++i) printMarkup(console, "%14%" + rows[i]);
}

}  // namespace

void showHelp(Console& console, HelpScreen screen, bool ownOptions, int capacity) {
  const bool catalogueNotFound = screen == HelpScreen::kAfterNotFound;
  if (!catalogueNotFound) console.clearScreen();
  printMarkup(console, std::string("%4%Ver %15%") + kVersionText +
                           "%8% - %11%the FILES.BBS sorter and formatter");
  printMarkup(console,
              "%2%Sorts a BBS file catalogue by name, one entry per file, descriptions aligned.");
  printMarkup(console,
              "%2%Edits descriptions: strips sizes, dates and counters, adds text, limits length.");
  console.setColour(Colour::kWhite);
  printPlain(console, "Program is intended for sorting and formatting file FILES.BBS.");
  console.printText("Maximum amount of files in FILES.BBS:");
  printMarkup(console, "%12%" + decimalText(capacity) + "%15%. Old file is renamed to FILES.BAK");
  printMarkup(console,
              "%11%Usage: %13%tavlorn.exe%14% [PR] [/E] [/N] [/S] [/ALL] [/Fn] /[Dn] /[T'text']");
  printMarkup(console, blanks(20) + "[/Cfilename]");
  printMarkup(console,
              "%14%PR%15%   - To Begin description not after filename, but on following line");
  printMarkup(console, "%14%/E%15%   - To Add information on EXIST files ONLY");
  printMarkup(
      console,
      "%14%/N%15%   - To Delete size and date (TAVLORN.ZIP %12%23491 28/07/98%15% Sorting)");
  printMarkup(
      console,
      "%14%/S%15%   - To Delete file counters (TAVLORN.ZIP %12%[231]%15% Sorting files.bbs)");
  printMarkup(console,
              "%14%/ALL%15% - To Sort files.bbs files in all subdirectories of current directory");
  printMarkup(console,
              "%14%/Fn%15%  - First line of description begin from column n. (default n=14)");
  printMarkup(
      console,
      "%14%/Dn%15%  - The Following lines of description (2 and above) begin from the column n.");
  printPlain(console, "       (Default n=14)");
  printMarkup(console,
              "%14%/T'text'%15%   - To Add text 'text' in beginning of first line of description.");
  printMarkup(console,
              "%14%/Cfilename%15% - Add lines from file 'filename' to description of each file");
  printMarkup(
      console,
      "%14%/Kn%15%  - If length of file description exceeds n symbols, delete this description");
  printPlain(console, "");
  printMarkup(
      console,
      "%9%Made for sysops who keep their file areas in order.%8% No warranty; keep backups.");
  if (ownOptions) printOwnOptions(console);
  console.setColour(Colour::kLightGrey);
  printPlain(console, "");
  if (catalogueNotFound) console.beep();
}

void showNotFound(Console& console, int capacity) {
  console.clearScreen();
  console.setColour(Colour::kLightGreen);
  printMarkup(console, "%10%File %9%FILES.BBS%10% not found in current directory!");
  showHelp(console, HelpScreen::kAfterNotFound, false, capacity);
}

void showVersion(Console& console) {
  console.printText(std::string("tavlorn ") + kVersionText);
  console.printLineEnd();
}

}  // namespace tavlorn
