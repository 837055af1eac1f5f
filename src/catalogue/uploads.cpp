#include "catalogue/uploads.h"

#include <algorithm>
#include <optional>
#include <set>

#include "basic/text.h"
#include "files/file_errors.h"

namespace tavlorn {

namespace {

// Why a name the system cannot give in bytes is not added (see DirectoryEntry).
constexpr char kUnspellableName[] =
    "the OEM code page cannot hold its name, and the volume keeps no short name";

// The longest description line taken from an archive. A catalogue line may
// hold at most 32767 bytes, its column included; a longer one would make the
// catalogue unreadable for every later run. A real FILE_ID.DIZ line has 45.
constexpr std::size_t kMaxLine = 4096;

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

bool isOwnFile(std::string_view name, const NotUploads& notUploads) {
  static const std::string backupCopy = backupCopyName("files.bak");
  for (std::string_view own :
       {std::string_view("files.bbs"), std::string_view("files.srt"), std::string_view("files.bak"),
        std::string_view(backupCopy), std::string_view("filesbbs.dat"),
        std::string_view("file_id.diz"), std::string_view("desc.sdi")}) {
    if (equalIgnoringCase(name, own)) return true;
  }
  return equalIgnoringCase(name, notUploads.catalogue);
}

// The spellings on disk that the catalogue's names resolve to.
std::set<std::string> listedSpellings(const std::vector<DirectoryEntry>& entries,
                                      const std::vector<Entry>& listed) {
  std::set<std::string> spellings;
  for (const Entry& entry : listed) {
    if (entry.name.find_first_of("/\\") != std::string::npos) continue;
    const std::string* best = nullptr;
    for (const DirectoryEntry& candidate : entries) {
      if (candidate.name == entry.name) {
        best = &candidate.name;
        break;
      }
      if (equalIgnoringCase(candidate.name, entry.name) &&
          (!best || compareText(candidate.name, *best) < 0)) {
        best = &candidate.name;
      }
    }
    if (best) spellings.insert(*best);
  }
  return spellings;
}

}  // namespace

void FileLines::write(std::string_view name, std::string_view text) const {
  errors.write(errorLine(shownDirectory + std::string(name) + ": " + std::string(text)));
}

std::vector<std::string> findNewFiles(Files& files, const std::vector<Entry>& listed,
                                      const NotUploads& notUploads, const FileLines& lines) {
  const std::string& directory = files.currentDirectory();
  std::vector<DirectoryEntry> entries = files.list(directory);
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return compareText(a.name, b.name) < 0;
  });
  const std::set<std::string> spellings = listedSpellings(entries, listed);
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : entries) {
    const std::string& name = entry.name;
    if (entry.isDirectory || name.starts_with('.') || spellings.contains(name) ||
        isOwnFile(name, notUploads)) {
      continue;
    }
    if (entry.unspellable) {
      lines.write(name, std::string("not added: ") + kUnspellableName);
      continue;
    }
    const std::string path = joinPath(directory, name);
    if (path == notUploads.extraLinesPath) continue;
    // A link to nothing, or gone meanwhile, is no upload.
    const std::optional<FileStatus> status = files.examine(path);
    if (!status || status->kind != FileKind::kRegular || status->size == 0) continue;
    if (const char* why = unfitName(name)) {
      lines.write(name, std::string("not added: ") + why);
      continue;
    }
    names.push_back(name);
  }
  return names;
}

NewFiles describeNewFiles(Files& files, const ArchiveReader& archives,
                          const std::vector<std::string>& names, const FileLines& lines) {
  NewFiles added;
  for (const std::string& name : names) {
    Description description = archives.describe(joinPath(files.currentDirectory(), name));
    if (description.kind == Description::Kind::kPassing) {
      // Listed blank now, it would never be looked at again.
      lines.write(name, "not added this run: " + description.problem);
      ++added.postponed;
      continue;
    }
    if (!description.problem.empty()) {
      lines.write(name, "added without a description: " + description.problem);
    }
    for (std::string& line : description.lines) {
      if (line.size() > kMaxLine) line.resize(kMaxLine);
    }
    added.uploads.push_back({name, std::move(description.lines)});
  }
  return added;
}

}  // namespace tavlorn
