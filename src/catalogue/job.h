// The catalogue job on the current directory.
#pragma once

#include "app/state.h"

namespace tavlorn {

// Reads, sorts and rewrites FILES.BBS of the current directory. Returns
// kExitNormal, or kExitTableFull when the entry table ran full (nothing was
// written then).
int runCatalogueJob(State& state);

}  // namespace tavlorn
