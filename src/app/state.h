// The program-wide records, held in one object that every operation is given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "primitives/console.h"
#include "primitives/files.h"
#include "primitives/line_reader.h"

namespace tavlorn {

struct Entry {
  Text name;               // at most 13 bytes, as read
  std::int64_t position;   // 1-based position of the first byte of its entry line
};

// Slots 1 to count() of the entries of the catalogue at hand.
struct EntryTable {
  std::vector<Entry> entries;  // capacity kMaxEntries, reserved once
  std::int32_t foundCount = 0;
  std::int32_t missingCount = 0;
  std::int32_t processedCount = 0;  // over the whole run, never reset
  int count() const { return static_cast<int>(entries.size()); }
};

// The lines of the entry being written, 1 to lineCount.
struct DescriptionBuffer {
  std::vector<Text> lines;  // never shrunk; lines past lineCount are stale
  std::int32_t lineCount = 0;
  Text& line(std::int32_t l) { return lines[static_cast<std::size_t>(l - 1)]; }
};

struct ProgressPlace {
  int row = 1;
  int column = 1;
  // The value drawn last and its text, to pass over redraws that change nothing.
  std::int64_t shown = -1;
  Text text;
  std::uint64_t drawnAt = 0;  // the console's change count after drawing it
};

struct State {
  State(std::unique_ptr<ConsoleOutput> output, SystemCalls& os, std::string startDirectory)
      : console(std::move(output)), files(os, std::move(startDirectory)) {}

  Console console;
  Files files;
  Options options;
  EntryTable table;
  DescriptionBuffer description;
  std::int64_t longestDescription = 0;  // over the whole run, never reset
  Text commandText;
  Text currentDirectory;  // set by the tree walk, shown as "Path: "
  ProgressPlace progress;

  // Held during one catalogue job: the catalogue as read, and the /C file's lines.
  std::shared_ptr<const FileImage> catalogue;
  bool extraLinesRead = false;
  std::vector<Text> extraLines;
  // Room for a line that had to be copied while it was read, and for the
  // lines of one entry as they are written.
  Text scratch;
  Text entryText;
};

}  // namespace tavlorn
