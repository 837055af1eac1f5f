#include "survey/areas.h"

#include <memory>

#include "catalogue/catalogue_names.h"
#include "catalogue/job_screen.h"
#include "catalogue/reader.h"
#include "files/directory_names.h"
#include "files/file_errors.h"
#include "screen/console.h"

namespace tavlorn {

namespace {

// What the walk holds of the area being visited.
struct ReadArea {
  std::string path;
  Catalogue catalogue;
  bool full = false;
  std::vector<ListedFile> files;
  std::vector<UnlistedFile> unlisted;
};

ListedFile fileAt(Files& files, const std::string& path) {
  const std::optional<FileStatus> status = files.examine(path);
  if (!status || status->kind != FileKind::kRegular || status->size == 0) return {};
  return {true, status->size, status->modified};
}

// The file `name` names from the current directory, looked up in
// `directory` (its entries) where it is a plain name.
ListedFile fileNamed(Files& files, const DirectoryNames& directory, const std::string& name) {
  if (name.find_first_of("/\\") == std::string::npos) {
    const DirectoryEntry* entry = directory.find(name);
    if (!entry || entry->isDirectory) return {};
    return fileAt(files, joinPath(files.currentDirectory(), entry->name));
  }
  try {
    checkFileName(name);
    const ResolvedName resolved = files.resolveIn(files.currentDirectory(), name);
    if (!resolved.exists) return {};
    return fileAt(files, resolved.path);
  } catch (const Failure&) {
    // A name no file can have (a refused character, a path above the root)
    // names no file that is there.
    return {};
  }
}

// A console output that shows nothing, not even what only a screen shows:
// the job's progress indicator is then never drawn.
class NoOutput : public ConsoleOutput {
 public:
  void cellWritten(const Screen&, int, int, Cell, bool) override {}
  void newRow(const Screen&, bool, bool, bool) override {}
  void cursorMoved(const Screen&, int, int, bool) override {}
  void cleared(const Screen&) override {}
  void bell() override {}
  void flush(const Screen&) override {}
  void finish(const Screen&) override {}
  bool showsScreenOnly() const override { return false; }
};

// Visits the areas one after another, with one record reused for all.
class Walker {
 public:
  Walker(const AreaWalk& walk, AreaVisitor& visitor)
      : walk_(walk),
        visitor_(visitor),
        start_(walk.files.currentDirectory()),
        silent_(std::make_unique<NoOutput>()),
        screen_(silent_) {}

  // Reads the area of the current directory and shows it to the visitor; a
  // catalogue that cannot be read is reported and passed.
  void visitCurrent() {
    try {
      readArea();
    } catch (const Failure& failure) {
      walk_.reportFailure(failure);
      seen_.failed = true;
      return;
    }
    if (area_.full) {
      seen_.full = true;
      walk_.errors.write(errorLine(area_.path + ": more names than the entry table holds (" +
                                   std::to_string(area_.catalogue.entries.size()) +
                                   "); only the first are shown"));
    }
    ++seen_.areas;
    visitor_.visit(Area{area_.path, area_.catalogue, area_.full, area_.files, area_.unlisted});
  }

  const std::string& start() const { return start_; }
  AreasSeen& seen() { return seen_; }

 private:
  // Reads the catalogue of the current directory and looks up its files.
  void readArea() {
    Files& files = walk_.files;
    const CatalogueNames names = locateCatalogue(files);
    area_.path = pathBelow(start_, names.named);
    const std::string file = names.pathOf(names.catalogue);
    Catalogue& catalogue = area_.catalogue;
    try {
      catalogue.image = files.readImage(file);
      area_.full = !readCatalogue(catalogue, {}, screen_, totals_);
    } catch (Failure& failure) {
      failure.addContext(file, "cannot be read");
      throw;
    }
    const DirectoryNames directory(files.list(files.currentDirectory()));
    area_.files.clear();
    for (const Entry& entry : catalogue.entries) {
      area_.files.push_back(fileNamed(files, directory, entry.name));
    }
    area_.unlisted.clear();
    if (walk_.findsUnlisted) {
      area_.unlisted = findUnlisted(files, files.currentDirectory(), directory, catalogue.entries,
                                    NotUploads{names.catalogue, {}});
    }
  }

  const AreaWalk& walk_;
  AreaVisitor& visitor_;
  std::string start_;
  Console silent_;
  JobScreen screen_;
  RunTotals totals_;
  ReadArea area_;
  AreasSeen seen_;
};

}  // namespace

AreasSeen visitAreas(const AreaWalk& walk, AreaVisitor& visitor) {
  Files& files = walk.files;
  Walker walker(walk, visitor);
  AreasSeen& seen = walker.seen();
  const std::string& start = walker.start();
  if (!walk.allDirectories) {
    if (!files.isPresent("files.bbs")) {
      seen.noCatalogue = true;
    } else {
      walker.visitCurrent();
    }
    return seen;
  }
  const FoundFiles found = files.findAll("files.bbs");
  std::size_t nextPassed = 0;
  const auto passUpTo = [&](std::size_t before) {
    for (; nextPassed < found.passedOver.size() && found.passedOver[nextPassed].before <= before;
         ++nextPassed) {
      const FoundFiles::PassedOver& directory = found.passedOver[nextPassed];
      walk.errors.write(failedCallLine(FileOperation::kList, pathBelow(start, directory.directory),
                                       directory.reason));
      seen.passedOver = true;
    }
  };
  for (std::size_t listed = 0; listed < found.paths.size(); ++listed) {
    passUpTo(listed);
    try {
      files.changeDirectory(directoryOf(found.paths[listed]));
    } catch (const Failure& failure) {
      // Gone since the listing, or no longer entered.
      walk.reportFailure(failure);
      seen.failed = true;
      continue;
    }
    walker.visitCurrent();
  }
  passUpTo(found.paths.size());
  files.changeDirectory(start);
  return seen;
}

}  // namespace tavlorn
