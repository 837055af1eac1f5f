#include "catalogue/uploads.h"

#include <algorithm>
#include <unordered_map>

#include "basic/text.h"
#include "catalogue/lines.h"
#include "catalogue/never_uploads.h"
#include "catalogue/placeholders.h"
#include "files/file_errors.h"
#include "files/name_pattern.h"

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

// The names that are never taken for uploads, listed or not: those of
// never_uploads.h, the catalogue's own name and the sysop's exclusions.
bool isPassedOver(std::string_view name, const NotUploads& notUploads) {
  if (isNeverAnUpload(name) || equalIgnoringCase(name, notUploads.catalogue)) return true;
  return std::any_of(notUploads.excluded.begin(), notUploads.excluded.end(),
                     [name](const std::string& pattern) { return matchesPattern(pattern, name); });
}

// The status of a file that can be an upload: a regular file, or a link to
// one, that is not empty. Anything else gives nothing: a link that leads
// nowhere, or a file that went away meanwhile, is not an upload.
std::optional<FileStatus> uploadStatus(Files& files, const std::string& path) {
  std::optional<FileStatus> status = files.examine(path);
  if (!status || status->kind != FileKind::kRegular || status->size == 0) return std::nullopt;
  return status;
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
    if (entry.isDirectory || isListed[i] || isPassedOver(name, notUploads)) continue;
    if (entry.unspellable) {
      unlisted.push_back({name, {}, std::string("not added: ") + kUnspellableName});
      continue;
    }
    const std::string file = joinPath(path, name);
    if (file == notUploads.extraLinesPath) continue;
    const std::optional<FileStatus> status = uploadStatus(files, file);
    if (!status) continue;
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
    sources_.emplace(context_.archives, context_.ticDirectory, context_.lines, path_, names_);
  }
  return *sources_;
}

std::vector<NewFile> UploadArea::findNewFiles(const std::vector<Entry>& listed) {
  std::vector<NewFile> found;
  for (UnlistedFile& file :
       findUnlisted(context_.files, path_, names_, listed, context_.notUploads)) {
    if (!file.notAdded.empty()) {
      context_.lines.write(file.name, file.notAdded);
      continue;
    }
    found.push_back({std::move(file.name), file.status});
  }
  return found;
}

NewFiles UploadArea::describeNewFiles(const std::vector<NewFile>& files) {
  NewFiles added;
  for (const NewFile& file : files) {
    Description description = sources().describe(file.name, file.status);
    if (description.kind == Description::Kind::kPassing) {
      // Listed blank now, it would never be looked at again.
      context_.lines.write(file.name, "not added this run: " + description.problem);
      ++added.postponed;
      continue;
    }
    if (!description.problem.empty()) {
      context_.lines.write(file.name, "added without a description: " + description.problem);
    }
    added.uploads.push_back({file.name, std::move(description.lines)});
  }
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
        isPassedOver(file->name, context_.notUploads)) {
      continue;
    }
    const std::string path = joinPath(path_, file->name);
    if (path == context_.notUploads.extraLinesPath) continue;
    const std::optional<FileStatus> status = uploadStatus(context_.files, path);
    if (!status) continue;
    Description description = sources().describe(file->name, *status);
    if (description.kind == Description::Kind::kPassing) {
      // Left as it is, said so, and tried again by the next run.
      context_.lines.write(file->name, "not filled in this run: " + description.problem);
      ++counts.blanksLeft;
      continue;
    }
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
}

}  // namespace tavlorn
