#include "catalogue/uploads.h"

#include <algorithm>
#include <unordered_map>

#include "archive/description_bounds.h"
#include "basic/text.h"
#include "catalogue/lines.h"
#include "catalogue/never_uploads.h"
#include "catalogue/placeholders.h"
#include "catalogue/upload_age.h"
#include "files/file_errors.h"
#include "files/name_pattern.h"
#include "platform/path_form.h"

namespace tavlorn {

namespace {

// Why a name the system cannot give in bytes is not added (see DirectoryEntry).
constexpr char kUnspellableName[] =
    "the OEM code page cannot hold its name, and the volume keeps no short name";

// Why `name` cannot stand as an entry's name, or null when it can: a name
// ends at its first blank, and the file-name rules refuse the rest.
const char* unfitName(std::string_view name) {
  for (unsigned char c : name) {
    if (c == ' ') return "holds a blank";
    if (c < 32 || c == 127) return "holds a control character";
  }
  for (unsigned char c : name) {
    if (isRefused(c) || c == '*' || c == '?') {
      return "holds a character that file names may not hold";
    }
  }
  return nullptr;
}

// Whether `path`, its links resolved, lies below the directory `root`.
bool liesBelow(const std::string& path, const std::string& root) {
  if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0) return false;
  return isPathSeparator(path[root.size()]) || (!root.empty() && isPathSeparator(root.back()));
}

// A file that can be an upload: a regular file, or a link to one, that is
// not empty, as its status says. Anything else gives no status: a link that
// leads nowhere, or a file that went away meanwhile, is not an upload.
struct UploadFile {
  std::optional<FileStatus> status;
  bool outside = false;  // a link to a file outside the area, which is never opened
};

UploadFile uploadFile(Files& files, const std::string& path, const std::string& areaRoot) {
  UploadFile file{files.examine(path, false)};
  std::optional<FileStatus>& status = file.status;
  const bool link = status && status->kind == FileKind::kSymbolicLink;
  if (link) status = files.examine(path);
  if (!status || status->kind != FileKind::kRegular || status->size == 0) return {};
  // Links are few: the area's own path is resolved only for them.
  file.outside = link && !areaRoot.empty() &&
                 !liesBelow(files.resolveLinks(path), files.resolveLinks(areaRoot));
  return file;
}

constexpr char kOutside[] = "a link that leads outside the file area";

// The --exclude option that leaves `name` alone out, as a shell takes it: the
// bytes that a line on standard error cannot show stand as ?, the
// pattern's own characters in sets of their own, and the whole in single
// quotes where it holds more than letters, digits and . _ - + ~.
std::string excludeOption(std::string_view name) {
  std::string pattern;
  bool plain = true;
  for (const char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127) {
      pattern += '?';
    } else if (c == '*' || c == '?' || c == '[') {
      pattern += std::string("[") + c + "]";
    } else if (c == '\'') {
      pattern += "'\\''";
    } else {
      pattern += c;
    }
    const bool safe = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= 'a' && byte <= 'z') || c == '.' || c == '_' || c == '-' ||
                      c == '+' || c == '~';
    plain = plain && safe;
  }
  return plain ? "--exclude=" + pattern : "--exclude='" + pattern + "'";
}

// What ends the line about a file that is never taken as it is, for each of
// the reasons findUnlisted gives.
std::string whatEnds(std::string_view name, std::string_view why) {
  if (why.starts_with("the same name as")) return "rename or remove one of them";
  if (why == kUnspellableName) return "rename it";
  if (why == kOutside) {
    return "put the file itself here, or leave it out with " + excludeOption(name);
  }
  return "rename it, or leave it out with " + excludeOption(name);
}

// What ends the line about a file whose bytes are damaged or cut short:
// it is tried again every run.
std::string untilWhole(std::string_view name, std::string_view listed) {
  return "each run tries again, until it reads whole, " + std::string(listed) + ", or " +
         excludeOption(name) + " leaves it out";
}

// What ends the line about a file that cannot be read: it is tried again
// every run.
std::string untilReadable(std::string_view name, std::string_view listed) {
  return "each run tries again, until the user the run runs as can read it, " +
         std::string(listed) + ", or " + excludeOption(name) + " leaves it out";
}

// "a; b", or either alone where the other is empty.
void addWords(std::string& words, std::string_view more) {
  if (more.empty()) return;
  if (!words.empty()) words += "; ";
  words += more;
}

// The notes of `sourced` as the start of a story's reason.
std::string notesOf(const SourcedDescription& sourced) {
  std::string words;
  for (const SourceNote& note : sourced.notes) addWords(words, note.text());
  return words;
}

std::string linesText(std::size_t lines) {
  return std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// What the bounds left out of a description, in words; empty for nothing.
std::string leftOutWords(const LeftOut& left) {
  if (left.total() == 0) return {};
  std::string why;
  if (left.pastCap > 0) {
    addWords(why, "only " + std::to_string(kMaxDescriptionLines) + " with text are taken");
  }
  if (left.tooLong > 0) {
    addWords(why, std::to_string(left.tooLong) + " longer than " +
                      std::to_string(kMaxDescriptionLineBytes) + " bytes");
  }
  if (left.pastBytes > 0) {
    addWords(why, std::to_string(left.pastBytes) + " past the first " +
                      std::to_string(kMaxMemberBytes >> 10) +
                      " KiB of the member, which alone are read");
  }
  return linesText(left.total()) + " of its description left out (" + why + ")";
}

// Names in capitals, each with the first spelling of them held.
using Spellings = std::unordered_map<Text, Text>;

const Text* spellingOf(const Spellings& spellings, const Text& capitals) {
  const auto found = spellings.find(capitals);
  return found == spellings.end() ? nullptr : &found->second;
}

// Whether the entry's description says nothing: its entry line's text is
// empty or a placeholder, and no continuation line holds text (empty ones
// are never written anyway).
bool saysNothing(const FileImage& image, const Entry& entry) {
  Text scratch;
  if (!isPlaceholderDescription(
          entryDescription(trimRight(imageLine(image, entry.line, scratch))))) {
    return false;
  }
  for (std::size_t line = entry.line + 1; line < image.lineCount(); ++line) {
    const std::string_view text = trimRight(imageLine(image, line, scratch));
    if (isEntryLine(text)) break;
    if (!trimBoth(text).empty()) return false;
  }
  return true;
}

bool namesAPath(std::string_view name) {
  return name.find_first_of("/\\") != std::string_view::npos;
}

}  // namespace

bool isNeverTaken(std::string_view name, const NotUploads& notUploads) {
  if (isNeverAnUpload(name) || equalIgnoringCase(name, notUploads.catalogue)) return true;
  return std::any_of(notUploads.excluded.begin(), notUploads.excluded.end(),
                     [name](const std::string& pattern) { return matchesPattern(pattern, name); });
}

std::string FileLines::shown(std::string_view name) const {
  return shownDirectory + std::string(name);
}

void FileLines::write(std::string_view name, std::string_view text) const {
  writeAt(shown(name), text);
}

void FileLines::writeAt(std::string_view shownPath, std::string_view text) const {
  errors.write(errorLine(std::string(shownPath) + ": " + std::string(text)));
}

std::vector<UnlistedFile> findUnlisted(Files& files, const std::string& path,
                                       const DirectoryNames& names,
                                       const std::vector<Entry>& listed,
                                       const NotUploads& notUploads) {
  const std::vector<DirectoryEntry>& entries = names.entries();
  std::vector<bool> isListed(entries.size(), false);
  Spellings listedNames;
  for (const Entry& entry : listed) {
    if (namesAPath(entry.name)) continue;
    if (const DirectoryEntry* found = names.find(entry.name)) {
      isListed[static_cast<std::size_t>(found - entries.data())] = true;
    }
    listedNames.try_emplace(upperCase(entry.name), entry.name);
  }
  Spellings uploads;
  std::vector<UnlistedFile> unlisted;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DirectoryEntry& entry = entries[i];
    const std::string& name = entry.name;
    if (entry.isDirectory || isListed[i] || isNeverTaken(name, notUploads)) continue;
    if (entry.unspellable) {
      unlisted.push_back({name, {}, std::string("not added: ") + kUnspellableName});
      continue;
    }
    const std::string file = joinPath(path, name);
    if (file == notUploads.extraLinesPath) continue;
    const UploadFile upload = uploadFile(files, file, notUploads.areaRoot);
    const std::optional<FileStatus>& status = upload.status;
    if (!status) continue;
    if (upload.outside) {
      unlisted.push_back({name, *status, std::string("not added: ") + kOutside});
      continue;
    }
    if (const char* why = unfitName(name)) {
      unlisted.push_back({name, *status, std::string("not added: ") + why});
      continue;
    }
    const Text capitals = upperCase(name);
    if (const Text* spelling = spellingOf(listedNames, capitals)) {
      unlisted.push_back(
          {name, *status,
           "not added: the same name as the listed " + *spelling + " but for letter case"});
      continue;
    }
    if (const Text* spelling = spellingOf(uploads, capitals)) {
      unlisted.push_back(
          {name, *status, "not added: the same name as " + *spelling + " but for letter case"});
      continue;
    }
    uploads.emplace(capitals, name);
    unlisted.push_back({name, *status, {}});
  }
  return unlisted;
}

UploadArea::UploadArea(UploadContext context)
    : context_(std::move(context)),
      path_(context_.files.currentDirectory()),
      names_(context_.files.list(path_)) {}

DescriptionSources& UploadArea::sources() {
  if (!sources_) {
    sources_.emplace(context_.archives, context_.ticDirectory, context_.lines, path_, names_,
                     context_.minAge);
  }
  return *sources_;
}

std::int32_t UploadArea::namesSpeltWithLoss() const {
  std::int32_t lost = 0;
  for (const DirectoryEntry& entry : names_.entries()) {
    if (!entry.isDirectory && spelledWithLoss(entry)) ++lost;
  }
  return lost;
}

std::vector<NewFile> UploadArea::findNewFiles(const std::vector<Entry>& listed) {
  std::vector<NewFile> found;
  for (UnlistedFile& file :
       findUnlisted(context_.files, path_, names_, listed, context_.notUploads)) {
    if (!file.notAdded.empty()) {
      // It stays, and so does its line, every run until the sysop acts.
      constexpr std::string_view kNotAdded = "not added: ";
      const std::string why = file.notAdded.substr(kNotAdded.size());
      std::string reason = why + "; " + whatEnds(file.name, why);
      context_.lines.write(file.name, std::string(kNotAdded) + reason);
      stories_.push_back({std::move(file.name), UploadStory::Outcome::kNotTaken,
                          DescriptionSource::kNone, std::move(reason)});
      continue;
    }
    found.push_back({std::move(file.name), file.status});
  }
  return found;
}

void UploadArea::tell(const Text& name, std::string words,
                      const SourcedDescription& sourced) const {
  const FileLines& lines = context_.lines;
  if (words.empty()) {
    for (const SourceNote& note : sourced.notes) {
      lines.writeAt(note.shownPath, "not used for " + lines.shown(name) + ": " + note.why);
    }
    return;
  }
  for (const SourceNote& note : sourced.notes) addWords(words, note.text());
  lines.write(name, words);
}

NewFiles UploadArea::describeNewFiles(const std::vector<NewFile>& files) {
  NewFiles added;
  for (const NewFile& file : files) {
    SourcedDescription sourced = sources().describe(file.name, file.status);
    Description& description = sourced.description;
    std::string reason = notesOf(sourced);
    std::string left;
    if (description.kind == Description::Kind::kPassing) {
      left = description.problem;
      if (description.damaged) addWords(left, untilWhole(file.name, "an entry lists it"));
      if (description.unreadable) addWords(left, untilReadable(file.name, "an entry lists it"));
    } else if (!sourced.whole) {
      const FileStatus& status = file.status;
      left = tooYoung(ageOf(status, context_.files.clock()), context_.minAge, "added");
      // DESCRIPT.ION spares reading the upload; a young one is read after
      // all, where its archive can show that it arrived whole.
      if (!left.empty() && sourced.source == DescriptionSource::kDescriptIon &&
          context_.archives.describe(joinPath(path_, file.name), status).whole) {
        left.clear();
      }
    }
    if (!left.empty()) {
      // Listed blank now, it would never be looked at again.
      tell(file.name, "not added this run: " + left, sourced);
      addWords(reason, left);
      stories_.push_back(
          {file.name, UploadStory::Outcome::kLeft, DescriptionSource::kNone, std::move(reason)});
      ++added.postponed;
      continue;
    }
    std::string words = leftOutWords(sourced.leftOut);
    UploadStory::Outcome outcome = UploadStory::Outcome::kAdded;
    if (description.kind != Description::Kind::kLines) {
      outcome = UploadStory::Outcome::kAddedBlank;
      std::string why = description.problem;
      addWords(why, words);
      words = why.empty() ? why : "added without a description: " + why;
      addWords(reason, why);
    } else {
      addWords(reason, words);
    }
    tell(file.name, words, sourced);
    stories_.push_back({file.name, outcome, sourced.source, std::move(reason)});
    added.uploads.push_back({file.name, std::move(description.lines)});
  }
  std::stable_sort(
      stories_.begin(), stories_.end(),
      [](const UploadStory& a, const UploadStory& b) { return compareText(a.name, b.name) < 0; });
  return added;
}

void UploadArea::refillBlanks(Catalogue& catalogue) {
  std::vector<std::pair<std::size_t, std::vector<Text>>> filled;
  JobCounts& counts = catalogue.counts;
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    const Entry& entry = catalogue.entries[i];
    if (entry.described || namesAPath(entry.name) || !saysNothing(catalogue.image, entry)) continue;
    const DirectoryEntry* file = names_.find(entry.name);
    if (!file || file->isDirectory || file->unspellable ||
        isNeverTaken(file->name, context_.notUploads)) {
      continue;
    }
    const std::string path = joinPath(path_, file->name);
    if (path == context_.notUploads.extraLinesPath) continue;
    const UploadFile upload = uploadFile(context_.files, path, context_.notUploads.areaRoot);
    if (!upload.status || upload.outside) continue;
    SourcedDescription sourced = sources().describe(file->name, *upload.status);
    Description& description = sourced.description;
    if (description.kind == Description::Kind::kPassing) {
      // Left as it is, said so, and tried again by the next run.
      std::string why = description.problem;
      if (description.damaged) addWords(why, untilWhole(file->name, "its entry has a description"));
      if (description.unreadable) {
        addWords(why, untilReadable(file->name, "its entry has a description"));
      }
      tell(file->name, "not filled in this run: " + why, sourced);
      std::string reason = notesOf(sourced);
      addWords(reason, why);
      stories_.push_back(
          {file->name, UploadStory::Outcome::kLeft, DescriptionSource::kNone, std::move(reason)});
      ++counts.blanksLeft;
      continue;
    }
    tell(file->name, leftOutWords(sourced.leftOut), sourced);
    if (description.kind == Description::Kind::kLines) {
      filled.emplace_back(i, std::move(description.lines));
    }
  }
  // Filled whole before the entries point into it.
  catalogue.refills.reserve(filled.size());
  for (auto& [index, lines] : filled) {
    Entry& entry = catalogue.entries[index];
    catalogue.refills.push_back({entry.name, std::move(lines)});
    entry.described = &catalogue.refills.back();
  }
  counts.refilled = static_cast<std::int32_t>(filled.size());
  std::stable_sort(
      stories_.begin(), stories_.end(),
      [](const UploadStory& a, const UploadStory& b) { return compareText(a.name, b.name) < 0; });
}

}  // namespace tavlorn
