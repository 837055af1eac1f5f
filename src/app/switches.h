// The switches of the command line, decoded.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/settings.h"

namespace tavlorn {

struct Switches {
  Settings settings;
  bool allDirectories = false;  // /ALL: tree mode
};

// Decodes every switch found anywhere in `commandText` (already upper-cased)
// over the settings `given` by the own options; the first occurrence of each
// switch counts. Numbers that do not fit 16 bits fail with "Overflow".
Switches parseSwitches(std::string_view commandText, const Settings& given = {});

// Of the switches that choose the columns (PR, /Fn, /Dn), the one that comes
// first in `commandText`, as it stands there ("PR", "/F20"); empty when it
// holds none. --layout=keep lays out no column and refuses them.
std::string columnSwitchIn(std::string_view commandText);

}  // namespace tavlorn
