// Writing the new catalogue and putting it in place.
#pragma once

#include "app/state.h"
#include "catalogue/replace.h"

namespace tavlorn {

// Writes every entry, in sorted order, to the sorted file, then replaces the
// catalogue with it (the old one kept as the backup) and reports the longest
// description. With no entries the new, empty catalogue is deleted.
void writeCatalogue(State& state, const CatalogueNames& names);

}  // namespace tavlorn
