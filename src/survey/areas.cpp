#include "survey/areas.h"

#include <cerrno>
#include <optional>

#include "catalogue/catalogue_names.h"
#include "catalogue/reader.h"
#include "files/directory_names.h"
#include "files/file_errors.h"
#include "files/name_pattern.h"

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

// A file that /E would not take, for the reason `state` gives.
ListedFile absentAs(FileState state) {
  ListedFile file;
  file.state = state;
  return file;
}

// The files of a catalogue's directory that entries name, looked up as /E
// looks them up: a name spelt as on disk costs one system call. The
// directory's entries, when the walk has not listed them, are listed once a
// name is not spelt so.
class DirectoryFiles {
 public:
  DirectoryFiles(Files& files, std::string directory, std::optional<DirectoryNames> names)
      : files_(files), directory_(std::move(directory)), names_(std::move(names)) {}

  const DirectoryNames& names() {
    if (!names_) names_.emplace(files_.list(directory_));
    return *names_;
  }

  ListedFile fileNamed(const std::string& name) {
    try {
      checkFileName(name);
    } catch (const Failure&) {
      // No file can have this name, and /E fails on it.
      return absentAs(FileState::kUnusable);
    }
    // A name with directories in it, and "." and "..", which no listing
    // holds, name what the path does.
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
      return fileOnPath(name);
    }
    // Listed already, the directory tells which spelling to ask for.
    if (names_) {
      const DirectoryEntry* entry = names_->find(name);
      if (!entry) return {};
      return fileOf(examine(joinPath(directory_, entry->name)), entry->name);
    }
    if (std::optional<FileStatus> status = examine(joinPath(directory_, name))) {
      return fileOf(status, name);
    }
    const DirectoryEntry* entry = names().find(name);
    if (!entry || entry->name == name) return {};
    return fileOf(examine(joinPath(directory_, entry->name)), entry->name);
  }

 private:
  // The file `name` as `status` tells of it.
  static ListedFile fileOf(const std::optional<FileStatus>& status, std::string_view name) {
    if (!status) return {};
    if (status->kind == FileKind::kDirectory) return absentAs(FileState::kDirectory);
    if (status->kind != FileKind::kRegular) return {};
    if (status->size == 0) return absentAs(FileState::kEmpty);
    return {true,
            status->size,
            status->modified,
            FileState::kPresent,
            status->arrived,
            std::string(name)};
  }

  // What the system says of `path`; nothing where no file can be (a name too
  // long for the system, a loop of links).
  std::optional<FileStatus> examine(const std::string& path) {
    try {
      return files_.examine(path);
    } catch (const Failure& failure) {
      const int error = failure.context().error;
      if (error == ENAMETOOLONG || error == ELOOP || error == ENOTDIR) return std::nullopt;
      throw;
    }
  }

  // A name with directories in it, resolved as every name is.
  ListedFile fileOnPath(const std::string& name) {
    ResolvedName resolved;
    try {
      resolved = files_.resolveIn(directory_, name);
    } catch (const Failure& failure) {
      // ".." above the root: the name names nothing /E could look up.
      if (failure.code() != ErrorCode::kBadFileName) throw;
      return absentAs(FileState::kUnusable);
    }
    if (resolved.throughFile) return absentAs(FileState::kUnusable);
    if (!resolved.exists) return {};
    return fileOf(examine(resolved.path), name);
  }

  Files& files_;
  std::string directory_;
  std::optional<DirectoryNames> names_;
};

// Visits the areas one after another, with one record reused for all.
class Walker : public FoundFileVisitor {
 public:
  Walker(const AreaWalk& walk, AreaVisitor& visitor)
      : walk_(walk), visitor_(visitor), start_(walk.files.currentDirectory()) {
    areaGlyphs_.reserve(walk.rules.codePages.size());
    for (const AreaCodePage& page : walk.rules.codePages) areaGlyphs_.emplace_back(page.codePage);
  }

  // A catalogue of the tree, and the entries of its directory.
  void found(const std::string& path, const std::vector<DirectoryEntry>& entries) override {
    if (isExcluded(pathBelow(start_, path))) return;
    visit(path, DirectoryNames(entries));
  }

  void passedOver(const FoundFiles::PassedOver& directory) override {
    const std::string shown = pathFromStart(start_, directory.directory);
    // A private directory stays unnamed, also when it cannot be read.
    if (isExcluded(shown + "/")) return;
    const std::string why = whyPassedOver(directory);
    walk_.errors.write(errorLine(shown + ": " + why));
    seen_.passedOver = true;
    visitor_.passedOver(shown, why);
  }

  // Reads the catalogue at `path` and shows its area to the visitor; a
  // catalogue that cannot be read is reported and passed. `names`: the
  // entries of its directory, when they were listed already.
  void visit(const std::string& path, std::optional<DirectoryNames> names) {
    if (walk_.rules.checkpoint) walk_.rules.checkpoint();
    try {
      readArea(path, std::move(names));
    } catch (Failure& failure) {
      // Named as a run names the catalogue whose job failed.
      placeInArea(failure, path, directoryOf(path), start_);
      walk_.rules.reportFailure(failure);
      seen_.failed = true;
      return;
    }
    if (area_.full) {
      seen_.full = true;
      std::string line = area_.path + ": more names than the entry table holds (" +
                         std::to_string(area_.catalogue.capacity) + "); only the first are shown";
      if (!walk_.rules.fullTableHint.empty()) line += "; " + walk_.rules.fullTableHint;
      walk_.errors.write(errorLine(line));
    }
    ++seen_.areas;
    visitor_.visit(Area{area_.path, area_.catalogue, area_.full, area_.files, area_.unlisted,
                        glyphsOf(area_.path)});
  }

  AreasSeen& seen() { return seen_; }

  // Whether --exclude-area leaves out the area of the catalogue at `path`
  // (from the start directory): its directory, or one it lies in, matches.
  bool isExcluded(std::string_view path) const {
    for (const std::string& pattern : walk_.rules.excludedAreas) {
      if (matchesArea(pattern, path)) return true;
    }
    return false;
  }

 private:
  // The code page of the area at `path`: the first of --codepage=GLOB=N that
  // matches it, else the walk's.
  const Glyphs& glyphsOf(std::string_view path) const {
    const std::vector<AreaCodePage>& pages = walk_.rules.codePages;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (matchesArea(pages[i].pattern, path)) return areaGlyphs_[i];
    }
    return walk_.glyphs;
  }

  // Reads the catalogue at `path` and looks up the files of its entries.
  void readArea(const std::string& path, std::optional<DirectoryNames> names) {
    area_.path = pathBelow(start_, path);
    Catalogue& catalogue = area_.catalogue;
    catalogue.capacity = static_cast<std::size_t>(walk_.rules.capacity);
    try {
      catalogue.image = walk_.files.readFoundImage(path);
      area_.full = !readCatalogue(catalogue, {});
    } catch (Failure& failure) {
      failure.addContext(path, "cannot be read");
      throw;
    }
    // The entries' files are looked for beside the catalogue as the walk
    // names it (a link's own directory).
    const std::string directory = directoryOf(path);
    DirectoryFiles files(walk_.files, directory, std::move(names));
    area_.files.clear();
    for (const Entry& entry : catalogue.entries) {
      area_.files.push_back(files.fileNamed(entry.name));
    }
    area_.unlisted.clear();
    if (walk_.findsUnlisted) {
      // As --add-new takes them: the walk's start is the file area, and a
      // file it refuses for good (a link out of the area, a name that cannot
      // stand in an entry) is no upload that a catalogue lacks.
      area_.unlisted = findUnlisted(walk_.files, directory, files.names(), catalogue.entries,
                                    NotUploads{lastPartOf(path), {}, walk_.rules.excluded, start_});
      std::erase_if(area_.unlisted,
                    [](const UnlistedFile& file) { return !file.notAdded.empty(); });
    }
  }

  const AreaWalk& walk_;
  AreaVisitor& visitor_;
  std::string start_;
  ReadArea area_;
  AreasSeen seen_;
  // One for each of AreaRules::codePages.
  std::vector<Glyphs> areaGlyphs_;
};

}  // namespace

AreasSeen visitAreas(const AreaWalk& walk, AreaVisitor& visitor) {
  Files& files = walk.files;
  Walker walker(walk, visitor);
  if (!walk.rules.allDirectories) {
    if (const std::optional<FoundFiles::PassedOver> several = files.severalHere("files.bbs")) {
      walker.passedOver(*several);
    } else if (!files.isPresent("files.bbs")) {
      walker.seen().noCatalogue = true;
    } else {
      const std::string path = catalogueHere(files);
      if (!walker.isExcluded(lastPartOf(path))) walker.visit(path, std::nullopt);
    }
  } else {
    files.visitAll("files.bbs", walker);
  }
  return walker.seen();
}

}  // namespace tavlorn
