#include "app/help.h"

#include <algorithm>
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

// Below the switches, one line per own option: its name and value, and what
// it does. More lines than the DOS screen holds, so that --help scrolls it
// up as any program's long help does; "?" shows the DOS screen alone.
void printOwnOptions(Console& console) {
  constexpr std::size_t kNameWidth = 24;
  printPlain(console, "");
  printMarkup(console, "%11%Own options%15% (the manual, man tavlorn, tells each in full):");
  for (const OptionHelp& option : ownOptionHelp()) {
    std::string name = "  " + std::string(option.name);
    if (option.valueOptional) {
      name += "[=" + std::string(option.value) + "]";
    } else if (!option.value.empty()) {
      name += "=" + std::string(option.value);
    }
    name.resize(std::max(name.size() + 1, kNameWidth), ' ');
    printMarkup(console, "%14%" + name + "%7%" + std::string(option.help));
  }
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
  // The program as this system calls it. The second row's bracket stands
  // under the P of [PR], as on DOS, whatever the name's length.
  const std::string program = kProgramFile;
  printMarkup(console, "%11%Usage: %13%" + program +
                           "%14% [PR] [/E] [/N] [/S] [/ALL] [/Fn] /[Dn] /[T'text']");
  printMarkup(console, blanks(std::ssize("Usage: " + program + " [")) + "[/Cfilename]");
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
