#include "catalogue/reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "app/constants.h"
#include "catalogue/lines.h"
#include "catalogue/progress.h"
#include "primitives/failure.h"
#include "primitives/names.h"
#include "primitives/number.h"

namespace tavlorn {

bool fileIsPresent(State& state, std::string_view name) {
  if (name.empty()) throw Failure(Message::kBadFileNameOrNumber);
  checkFileName(name, false);
  Files& files = state.files;
  const ResolvedName resolved = resolveName(files.os(), files.currentDirectory(), name);
  // A directory on the way that is not there means the file is not there either.
  if (!resolved.directoryFound || !resolved.exists) return false;
  struct stat info;
  if (files.os().stat(resolved.path, &info) != 0) {
    if (errno == ENOENT) return false;
    throw Failure(messageForErrno(errno));
  }
  if (S_ISDIR(info.st_mode)) throw Failure(Message::kPathFileAccessError);
  return info.st_size > 0;
}

namespace {

// The names held, for the duplicate test: an open-addressing set of slots of
// the entry table. A name dropped by /E is never added, so it is forgotten.
class HeldNames {
 public:
  explicit HeldNames(const EntryTable& table) : table_(table), slots_(kSlots, kEmpty) {}

  bool contains(std::string_view name) const {
    for (std::size_t at = hash(name);; at = (at + 1) & (kSlots - 1)) {
      if (slots_[at] == kEmpty) return false;
      if (table_.entries[slots_[at]].name == name) return true;
    }
  }
  // Adds the last entry of the table.
  void addLast() {
    const auto slot = static_cast<std::uint32_t>(table_.entries.size() - 1);
    std::size_t at = hash(table_.entries[slot].name);
    while (slots_[at] != kEmpty) at = (at + 1) & (kSlots - 1);
    slots_[at] = slot;
  }

 private:
  // A power of two well above the capacity keeps the probes short.
  static constexpr std::size_t kSlots = 8192;
  static_assert(kSlots >= 2 * kMaxEntries);
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

  static std::size_t hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return (h ^ (h >> 15)) & (kSlots - 1);
  }

  const EntryTable& table_;
  std::vector<std::uint32_t> slots_;
};

void reportTableFull(Console& console) {
  console.printLineEnd();
  console.printLineEnd();
  console.beep();
  console.setColour(4);
  console.printText("Sorry... Maximum amount of files in FILES.BBS: ");
  console.printText(numberText(std::int64_t{kMaxEntries}));
  console.printText("!");
  console.printLineEnd();
  console.setColour(7);
  console.printLineEnd();
  console.printLineEnd();
}

void reportCounts(State& state) {
  Console& console = state.console;
  const EntryTable& table = state.table;
  console.setColour(13);
  console.printText("Found files in FILES.BBS:");
  console.printText(numberText(std::int64_t{table.foundCount}));
  console.printLineEnd();
  if (!state.options.existOnly) return;
  console.setColour(12);
  console.printText("         Exist files:");
  if (table.foundCount == table.count()) {
    console.printText(" \x82\xE1\xA5");  // "all" in CP866
    console.printLineEnd();
  } else if (table.count() != 0) {
    console.printText(numberText(std::int64_t{table.count()}));
    console.printLineEnd();
  } else {
    console.moveCursor(console.cursorRow(), 1);
    console.printText("! FILES NOT FOUND !   ");
    console.printLineEnd();
  }
  if (table.missingCount != 0) {
    console.printText("      Files not found:");
    console.printText(numberText(std::int64_t{table.missingCount}));
    console.printLineEnd();
  }
}

}  // namespace

bool readCatalogue(State& state, std::string_view catalogue) {
  Files& files = state.files;
  Console& console = state.console;
  EntryTable& table = state.table;
  const int number = files.freeFileNumber();
  files.openFile(catalogue, OpenMode::kReading, number);
  table.entries.clear();
  table.foundCount = 0;
  table.missingCount = 0;

  console.clearScreen();
  if (!state.currentDirectory.empty()) {
    console.setColour(12);
    console.printText("Path: ");
    console.printText(state.currentDirectory);
    console.printLineEnd();
  }
  console.setColour(15);
  console.printText("Reading information...");
  console.setColour(11);
  startProgress(state);

  HeldNames held(table);
  // The lines are taken from the catalogue's bytes in memory, by the same
  // rules as readLine; the writing phase takes the entries from them again.
  state.catalogue = files.image(number);
  files.closeFile(number);
  const FileImage& image = *state.catalogue;
  const auto length = static_cast<std::int64_t>(image.bytes.size());
  std::size_t offset = 0;
  while (offset < image.end) {
    const auto position = static_cast<std::int64_t>(offset) + 1;
    const std::string_view trimmed = trimRight(viewImageLine(image, offset, state.scratch));
    if (isEntryLine(trimmed)) {
      const std::string_view name = entryName(trimmed);
      if (table.count() == kMaxEntries) {
        reportTableFull(console);
        return false;
      }
      if (!held.contains(name)) {
        table.entries.push_back({Text(name), position});
        ++table.foundCount;
        ++table.processedCount;
        if (state.options.existOnly && !fileIsPresent(state, name)) {
          table.entries.pop_back();
          ++table.missingCount;
        } else {
          held.addLast();
        }
      }
    }
    showProgress(state, static_cast<std::int64_t>(offset) + 1, length);
  }
  console.printLineEnd();
  reportCounts(state);
  return true;
}

}  // namespace tavlorn
