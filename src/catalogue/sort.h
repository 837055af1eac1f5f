// Sorting the entries by name.
#pragma once

#include <vector>

#include "catalogue/records.h"

namespace tavlorn {

// Puts the entries in ascending byte order of their names (bytes compared as
// unsigned), each offset staying with its name. The names are distinct.
void sortEntries(std::vector<Entry>& entries);

}  // namespace tavlorn
