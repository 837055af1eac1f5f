#include "catalogue/upload_sources.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "catalogue/upload_age.h"
#include "files/names.h"
#include "platform/path_form.h"

namespace tavlorn {
namespace {

constexpr char kDescriptIon[] = "DESCRIPT.ION";

// What ends the wait of the uploads that a source file which cannot be read
// might describe.
constexpr char kHeldBack[] =
    "every upload it might describe waits for it: make it readable for the user the run runs as, "
    "or remove it";

std::string hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// The words of `parts` one after the other.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string words;
  for (const std::string_view part : parts) words += part;
  return words;
}

bool byKey(const std::pair<Text, std::size_t>& a, const std::pair<Text, std::size_t>& b) {
  const int order = compareText(a.first, b.first);
  return order != 0 ? order < 0 : a.second < b.second;
}

// A .TIC whose Size or Crc is not the file's: the note that says it is not
// used, and the words for the file's own line.
struct Disagreeing {
  const TicFiles::Read* read;
  std::string unused;
  std::string says;
};

// What the .TIC files that name a file say, `found` by those that agree
// with it, where `disagreeing` do not.
Description settled(Description found, const std::vector<Disagreeing>& disagreeing,
                    SourcedDescription& sourced) {
  if (disagreeing.empty()) return found;
  // Another .TIC file vouches for the file: those are of another file of its
  // name, or of one it replaced.
  if (found.kind == Description::Kind::kLines || sourced.whole) {
    for (const Disagreeing& other : disagreeing) {
      sourced.notes.push_back({other.read->shownPath, other.unused});
    }
    return found;
  }
  // A file echo's file still arriving, or damaged on its way: a tosser would
  // refuse it too.
  const Disagreeing& first = disagreeing.front();
  return Description::passing("its .TIC (" + first.read->shownPath + ") " + first.says +
                              "; added once they agree or the .TIC is gone");
}

}  // namespace

TicFiles::TicFiles(const ArchiveReader& archives, const std::string& directory,
                   const std::vector<DirectoryEntry>& entries, const std::string& shownDirectory) {
  for (const DirectoryEntry& entry : entries) {
    const std::string shown = shownDirectory + entry.name;
    std::string path = joinPath(directory, entry.name);
    const FileRead file = archives.readControlFile(path, entry, kMaxTicBytes);
    if (!file.problem.empty()) {
      if (problem_.empty()) {
        problem_ = "waits for " + shown + ", which cannot be read";
        problemFile_ = shown;
        problemWords_ = "cannot be read: " + file.problem;
      }
      continue;
    }
    const std::size_t index = read_.size();
    read_.push_back({shown, std::move(path), readTicFile(file.bytes)});
    const TicFile& tic = read_.back().tic;
    if (!tic.file.empty()) byName_.emplace_back(upperCase(tic.file), index);
    if (!tic.longName.empty() && !equalIgnoringCase(tic.longName, tic.file)) {
      byName_.emplace_back(upperCase(tic.longName), index);
    }
  }
  std::sort(byName_.begin(), byName_.end(), byKey);
}

void TicFiles::tellProblemOnce(const FileLines& lines) const {
  if (told_ || problem_.empty()) return;
  told_ = true;
  lines.writeAt(problemFile_, problemWords_ + "; " + kHeldBack);
}

std::vector<const TicFiles::Read*> TicFiles::naming(std::string_view name) const {
  const std::pair<Text, std::size_t> key(upperCase(name), 0);
  std::vector<const Read*> found;
  for (auto at = std::lower_bound(byName_.begin(), byName_.end(), key, byKey);
       at != byName_.end() && at->first == key.first; ++at) {
    found.push_back(&read_[at->second]);
  }
  return found;
}

std::string ticDirectoryPath(const std::string& given, const std::string& startDirectory) {
  return rootLength(given) > 0 ? given : joinPath(startDirectory, given);
}

TicDirectory::TicDirectory(const ArchiveReader& archives, const std::string& given,
                           const std::string& startDirectory)
    : archives_(archives), path_(ticDirectoryPath(given, startDirectory)), shown_(given) {
  if (!shown_.empty() && !isPathSeparator(shown_.back())) shown_ += pathSeparator();
}

const TicFiles& TicDirectory::files() {
  if (!files_) {
    const ControlFileNames names = archives_.ticFileNamesIn(path_);
    if (names.problem.empty()) {
      files_.emplace(archives_, path_, names.entries, shown_);
    } else {
      files_.emplace(shown_, names.problem);
    }
  }
  return *files_;
}

DescriptionSources::DescriptionSources(const ArchiveReader& archives, TicDirectory* ticDirectory,
                                       const FileLines& lines, std::string path,
                                       const DirectoryNames& names, std::int64_t minAge)
    : archives_(archives),
      ticDirectory_(ticDirectory),
      lines_(lines),
      path_(std::move(path)),
      names_(names),
      minAge_(minAge) {}

struct DescriptionSources::Listed {
  const std::string& name;
  std::string path;
  const FileStatus& status;
  std::optional<Checksum> checksum;  // once read
};

const TicFiles& DescriptionSources::ownTicFiles() {
  if (!ownTicFiles_) {
    std::vector<DirectoryEntry> tics;
    for (const DirectoryEntry& entry : names_.entries()) {
      if (!entry.isDirectory && !entry.unspellable && isTicFileName(entry.name)) {
        tics.push_back(entry);
      }
    }
    ownTicFiles_.emplace(archives_, path_, tics, lines_.shownDirectory);
  }
  return *ownTicFiles_;
}

std::string DescriptionSources::stillBeingWritten(const TicFiles::Read& read) const {
  // A .TIC that vouches with both Size and Crc is whole; one that does not
  // must be old enough. Asked only then, so a tosser's usual .TIC costs no call.
  if (minAge_ == 0 || (read.tic.size && read.tic.crc)) return {};
  FileStatus status;
  if (const std::string problem = archives_.status(read.path, status); !problem.empty()) {
    return "cannot examine " + read.shownPath + ": " + problem;
  }
  const std::string young = tooYoung(ageOf(status, archives_.clock()), minAge_, "used");
  return young.empty() ? young : "its .TIC (" + read.shownPath + ") " + young;
}

Description DescriptionSources::fromTicFiles(Listed& file, SourcedDescription& sourced) {
  std::vector<const TicFiles::Read*> tics = ownTicFiles().naming(file.name);
  if (ticDirectory_) {
    const std::vector<const TicFiles::Read*> more = ticDirectory_->files().naming(file.name);
    tics.insert(tics.end(), more.begin(), more.end());
  }
  std::vector<Disagreeing> disagreeing;
  Description found = Description::none();
  for (const TicFiles::Read* read : tics) {
    const TicFile& tic = read->tic;
    if (!tic.unusable.empty()) {
      sourced.notes.push_back({read->shownPath, tic.unusable});
      continue;
    }
    if (tic.size && *tic.size != static_cast<std::uint64_t>(file.status.size)) {
      const std::string size = std::to_string(*tic.size);
      const std::string has = std::to_string(file.status.size);
      disagreeing.push_back({read, joined({"its Size is ", size, ", the file has ", has, " bytes"}),
                             joined({"says Size ", size, ", the file has ", has, " bytes"})});
      continue;
    }
    if (tic.crc) {
      if (!file.checksum) file.checksum = archives_.checksum(file.path, file.status);
      if (!file.checksum->problem.empty()) {
        return Description::unreadableFile(file.checksum->problem);
      }
      if (file.checksum->crc != *tic.crc) {
        const std::string crc = hex(*tic.crc), has = hex(file.checksum->crc);
        disagreeing.push_back({read, joined({"its Crc is ", crc, ", the file's ", has}),
                               joined({"says Crc ", crc, ", the file's is ", has})});
        continue;
      }
      sourced.whole = true;
    }
    if (std::string young = stillBeingWritten(*read); !young.empty())
      return Description::passing(young);
    if (!tic.description.empty()) {
      found = Description::found(tic.description);
      break;
    }
  }
  return settled(std::move(found), disagreeing, sourced);
}

const TicFiles* DescriptionSources::unreadableTics() {
  if (!ownTicFiles().problem().empty()) return &ownTicFiles();
  if (ticDirectory_ && !ticDirectory_->files().problem().empty()) return &ticDirectory_->files();
  return nullptr;
}

Description DescriptionSources::fromDescriptIon(const std::string& name,
                                                SourcedDescription& sourced) {
  if (!descriptIon_) {
    descriptIon_.emplace();
    const DirectoryEntry* entry = names_.find(kDescriptIon);
    if (entry && !entry->isDirectory && !entry->unspellable) {
      const FileRead file =
          archives_.readControlFile(joinPath(path_, entry->name), *entry, kMaxDescriptIonBytes);
      if (file.problem.empty()) {
        descriptIon_->descriptions = readDescriptIon(file.bytes);
        descriptIon_->shownPath = lines_.shown(entry->name);
        descriptIon_->cut = file.bytes.size() > kMaxDescriptIonBytes;
      } else {
        descriptIon_->problem = "waits for " + lines_.shown(entry->name) + ", which cannot be read";
        descriptIon_->shownPath = lines_.shown(entry->name);
        descriptIon_->why = file.problem;
      }
    }
  }
  if (!descriptIon_->problem.empty()) {
    if (!descriptIon_->told) {
      descriptIon_->told = true;
      lines_.writeAt(descriptIon_->shownPath,
                     "cannot be read: " + descriptIon_->why + "; " + kHeldBack);
    }
    return Description::passing(descriptIon_->problem);
  }
  std::vector<std::string> lines = descriptIon_->descriptions.linesFor(name);
  if (lines.empty() && descriptIon_->cut) {
    // Its line may lie past the bytes read, or be the one they cut: the
    // next source describes it, and a note says why not this one.
    sourced.notes.push_back({descriptIon_->shownPath,
                             "only its first " + std::to_string(kMaxDescriptIonBytes >> 20) +
                                 " MiB are read, and a line for " + name + " may lie past them"});
  }
  if (lines.empty()) return Description::none();
  return Description::found(std::move(lines));
}

SourcedDescription DescriptionSources::describe(const std::string& name, const FileStatus& listed) {
  Listed file{name, joinPath(path_, name), listed, std::nullopt};
  SourcedDescription sourced;
  Description& description = sourced.description;
  description = fromTicFiles(file, sourced);
  sourced.source = DescriptionSource::kTic;
  if (description.kind == Description::Kind::kNone) {
    // A .TIC file that could not be read might have been this file's.
    if (const TicFiles* unreadable = unreadableTics()) {
      unreadable->tellProblemOnce(lines_);
      description = Description::passing(unreadable->problem());
    }
  }
  if (description.kind == Description::Kind::kNone) {
    description = fromDescriptIon(name, sourced);
    sourced.source = DescriptionSource::kDescriptIon;
  }
  if (description.kind == Description::Kind::kNone) {
    description = archives_.describe(file.path, listed);
    sourced.source = DescriptionSource::kArchive;
    sourced.whole = sourced.whole || description.whole;
  }
  sourced.leftOut = boundDescription(description);
  if (description.kind != Description::Kind::kLines) sourced.source = DescriptionSource::kNone;
  return sourced;
}

}  // namespace tavlorn
