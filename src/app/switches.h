// The switches of the command line, decoded.
#pragma once

#include <string_view>

#include "catalogue/settings.h"

namespace tavlorn {

struct Switches {
  Settings settings;
  bool allDirectories = false;  // /ALL: tree mode
};

// Decodes every switch found anywhere in `commandText` (already upper-cased);
// the first occurrence of each counts. Numbers that do not fit 16 bits fail
// with "Overflow".
Switches parseSwitches(std::string_view commandText);

}  // namespace tavlorn
