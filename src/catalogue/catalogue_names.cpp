#include "catalogue/catalogue_names.h"

namespace tavlorn {

namespace {

bool isAllLower(const std::string& name) {
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return true;
}

}  // namespace

std::string CatalogueNames::pathOf(const std::string& name) const {
  return joinPath(directory, name);
}

CatalogueNames catalogueNamesFor(const std::string& directory, const std::string& catalogueOnDisk) {
  CatalogueNames names{directory, catalogueOnDisk, "FILES.SRT", "FILES.BAK", {}};
  if (isAllLower(catalogueOnDisk)) names.sorted = "files.srt", names.backup = "files.bak";
  names.named = names.pathOf(names.catalogue);
  return names;
}

CatalogueNames locateCatalogue(Files& files) {
  // Looked up once; every file of the job is named after this spelling.
  const std::string path = files.resolvedPath("files.bbs");
  // Gone already: reading it tells.
  const std::optional<FileStatus> status = files.examine(path, false);
  CatalogueNames names = catalogueNamesFor(files.currentDirectory(), lastPartOf(path));
  if (status && status->kind == FileKind::kSymbolicLink) {
    // A catalogue that is a symbolic link is replaced where the link points,
    // and the link stays as it is.
    const std::string target = files.resolveLinks(path);
    names = catalogueNamesFor(directoryOf(target), lastPartOf(target));
  }
  names.named = path;
  return names;
}

}  // namespace tavlorn
