#include "catalogue/job.h"

#include "app/constants.h"
#include "catalogue/lock.h"
#include "catalogue/reader.h"
#include "catalogue/replace.h"
#include "catalogue/sort.h"
#include "catalogue/writer.h"
#include "primitives/names.h"

namespace tavlorn {

int runCatalogueJob(State& state) {
  DirectoryLock lock(state.files.os(), state.files.currentDirectory());
  state.catalogue.reset();
  state.extraLinesRead = false;
  state.extraLines.clear();
  // Looked up once; every file of the job is named after this spelling.
  const CatalogueNames names = catalogueNamesFor(lastPartOf(state.files.resolvedPath("files.bbs")));
  if (!readCatalogue(state, names.catalogue)) {
    lock.release();
    return kExitTableFull;
  }
  sortEntries(state);
  writeCatalogue(state, names);
  state.catalogue.reset();
  state.extraLines.clear();
  lock.release();
  return kExitNormal;
}

}  // namespace tavlorn
