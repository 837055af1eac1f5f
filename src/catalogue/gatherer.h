// Collecting one entry's description lines, with the lines of the /C file.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "catalogue/records.h"
#include "files/files.h"
#include "files/line_reader.h"

namespace tavlorn {

class DescriptionGatherer {
 public:
  // `extraLinesFile` is read once, when the first entry is gathered: a
  // missing file fails there, after the new catalogue was created and before
  // any entry is written.
  DescriptionGatherer(const FileImage& catalogue, Files& files,
                      const std::optional<Text>& extraLinesFile);

  // The text of the entry's line, then its continuation lines, then the /C
  // lines merged in: a /C line equal to a line held replaces it and drops
  // every line after it. At least one line. Valid until the next call.
  std::span<const Text> gather(const Entry& entry);

 private:
  void store(std::size_t index, std::string_view text);
  const std::vector<Text>& extraLines();

  const FileImage& catalogue_;
  Files& files_;
  const std::optional<Text>& extraLinesFile_;
  std::optional<std::vector<Text>> extraLines_;
  // Never shrunk, so that the lines' storage is reused from entry to entry.
  std::vector<Text> lines_;
  Text scratch_;
};

}  // namespace tavlorn
