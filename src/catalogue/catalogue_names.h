// The names of one catalogue's files in its directory.
#pragma once

#include <string>

#include "basic/failure.h"
#include "files/files.h"

namespace tavlorn {

// The catalogue as it is spelt on disk, and the sorted and backup files in
// the same letter case (lower case beside a lower-case catalogue, upper case
// otherwise).
struct CatalogueNames {
  std::string directory;  // absolute: where the three files lie
  std::string catalogue;
  std::string sorted;
  std::string backup;
  // The catalogue as the current directory names it, where a patch applies
  // (a link by its own name); the same as pathOf(catalogue) for a plain file.
  std::string named;

  std::string pathOf(const std::string& name) const;
};
CatalogueNames catalogueNamesFor(const std::string& directory, const std::string& catalogueOnDisk);

// Why a search for catalogues passed `directory` over, in the words of a line
// on standard error: "cannot list: Permission denied", or "holds two
// catalogues, FILES.BBS and files.bbs: neither is read or changed".
std::string whyPassedOver(const FoundFiles::PassedOver& directory);

// The path of the catalogue of the current directory of `files`: files.bbs
// looked up in any letter case; where that is a symbolic link to another
// spelling of it beside it, the file it resolves to (one file under two
// names is one catalogue, and the file itself is it).
std::string catalogueHere(Files& files);

// The catalogue of the current directory of `files` and the names beside it.
// A catalogue that is a symbolic link is replaced where the link points: the
// names are then those of the file it resolves to, in that file's directory.
CatalogueNames locateCatalogue(Files& files);

// Names the catalogue at `catalogue` whose job (or view) `failure` ended, or
// that was to be done in `directory`, from `start`, and the file the failure
// concerns from there: nothing for the catalogue itself, a file beside it by
// its name, any other from `start`.
void placeInArea(Failure& failure, const std::string& catalogue, const std::string& directory,
                 const std::string& start);

}  // namespace tavlorn
