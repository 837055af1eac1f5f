#include "catalogue/catalogue_names.h"

#include "basic/text.h"
#include "files/file_errors.h"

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

std::string whyPassedOver(const FoundFiles::PassedOver& directory) {
  const std::vector<std::string>& names = directory.matches;
  if (names.size() < 2) return failedCallText(FileOperation::kList, directory.reason);
  std::string text = "holds " +
                     (names.size() == 2 ? std::string("two") : std::to_string(names.size())) +
                     " catalogues, ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  if (directory.oneFile) {
    // Replacing one name by a rename would leave the other on the old file.
    text += names.size() == 2 ? ", two names of one file" : ", names of one file";
  }
  text += names.size() == 2 ? ": neither is read or changed" : ": none is read or changed";
  if (directory.oneFile) {
    text += names.size() == 2 ? " (keep one name, or make the other a symbolic link to it)"
                              : " (keep one name, or make the others symbolic links to it)";
  }
  return text;
}

std::string catalogueHere(Files& files) {
  std::string path = files.resolvedPath("files.bbs");
  // Gone already: reading it tells.
  const std::optional<FileStatus> status = files.examine(path, false);
  if (!status || status->kind != FileKind::kSymbolicLink) return path;
  // A link to another spelling beside it is one file under two names (the
  // search takes it so too): the catalogue is the file.
  const std::string target = files.resolveLinks(path);
  const std::string here = files.currentDirectory();
  if (!equalIgnoringCase(lastPartOf(target), "files.bbs") ||
      directoryOf(target) != files.resolveLinks(here)) {
    return path;
  }
  return joinPath(here, lastPartOf(target));
}

CatalogueNames locateCatalogue(Files& files) {
  // Looked up once; every file of the job is named after this spelling.
  const std::string path = catalogueHere(files);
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

void placeInArea(Failure& failure, const std::string& catalogue, const std::string& directory,
                 const std::string& start) {
  const std::string& subject = failure.context().subject;
  std::string shown = subject;
  if (subject == catalogue) {
    shown.clear();
  } else if (pathBelow(directory, subject) != subject) {
    shown = pathBelow(directory, subject);
  } else {
    shown = pathBelow(start, subject);
  }
  failure.placeInArea(pathBelow(start, catalogue), std::move(shown));
}

}  // namespace tavlorn
