// Putting the new catalogue in place of the old one.
#pragma once

#include <string>

#include "files/files.h"
#include "files/line_reader.h"

namespace tavlorn {

// The names of one catalogue's files in its directory: the catalogue as it is
// spelt on disk, and the sorted and backup files in the same letter case
// (lower case beside a lower-case catalogue, upper case otherwise).
struct CatalogueNames {
  std::string directory;  // absolute: where the three files lie
  std::string catalogue;
  std::string sorted;
  std::string backup;

  std::string pathOf(const std::string& name) const;
};
CatalogueNames catalogueNamesFor(const std::string& directory, const std::string& catalogueOnDisk);

// The catalogue of the current directory of `files` and the names beside it.
// A catalogue that is a symbolic link is replaced where the link points: the
// names are then those of the file it resolves to, in that file's directory.
CatalogueNames locateCatalogue(Files& files);

// Fails with "Permission denied" when the catalogue is no longer what was read
// into `image`: another program changed it meanwhile.
void checkUnchanged(Files& files, const CatalogueNames& names, const FileImage& image);

// Makes the old catalogue the backup and the sorted file the catalogue, so
// that the catalogue's name holds the old catalogue or the new one at every
// moment. Where hard links work, the old catalogue is linked as the backup;
// where the file system refuses them, the backup is a copy of the bytes in
// `image`, on the disk before anything is renamed. Then the sorted file is
// renamed over the catalogue in one step and the directory synced. When the
// old catalogue turns out to have been changed after all (it is no longer
// what was read into `image`), the switch-over is undone, the new catalogue
// kept as the sorted file, and it fails with "Permission denied".
void replaceCatalogue(Files& files, const CatalogueNames& names, const FileImage& image);

// Puts the sorted file in place where there was no catalogue, or an empty
// one; another program that made one meanwhile keeps it ("Permission denied").
void placeNewCatalogue(Files& files, const CatalogueNames& names);

}  // namespace tavlorn
