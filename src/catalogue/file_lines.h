// The lines on standard error about the files of a catalogue's directory.
#pragma once

#include <string>
#include <string_view>

#include "platform/byte_sink.h"

namespace tavlorn {

// Where the lines about the directory's files go: each names its file by
// its path from the run's start directory, `shownDirectory` ("games/",
// empty for the start directory itself) and its name.
struct FileLines {
  ByteSink& errors;
  std::string shownDirectory;

  // The file `name` of the directory as the lines name it.
  std::string shown(std::string_view name) const;
  // "<shown name>: <text>".
  void write(std::string_view name, std::string_view text) const;
  // "<shownPath>: <text>", for a file elsewhere (the --tic-dir).
  void writeAt(std::string_view shownPath, std::string_view text) const;
};

}  // namespace tavlorn
