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
  for (std::string_view own :
       {"files.bbs", "files.srt", "files.bak", "filesbbs.dat", "file_id.diz", "desc.sdi"}) {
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

std::vector<Upload> findUploads(Files& files, const ArchiveReader& archives,
                                const std::vector<Entry>& listed, const NotUploads& notUploads,
                                ByteSink& errors) {
  const std::string& directory = files.currentDirectory();
  std::vector<DirectoryEntry> entries = files.list(directory);
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return compareText(a.name, b.name) < 0;
  });
  const std::set<std::string> spellings = listedSpellings(entries, listed);
  std::vector<Upload> uploads;
  for (const DirectoryEntry& entry : entries) {
    const std::string& name = entry.name;
    if (entry.isDirectory || name.starts_with('.') || spellings.contains(name) ||
        isOwnFile(name, notUploads)) {
      continue;
    }
    if (entry.unspellable) {
      errors.write(errorLine("not added: " + name + ": " + kUnspellableName));
      continue;
    }
    const std::string path = joinPath(directory, name);
    if (path == notUploads.extraLinesPath) continue;
    // A link to nothing, or gone meanwhile, is no upload.
    const std::optional<FileStatus> status = files.examine(path);
    if (!status || status->kind != FileKind::kRegular || status->size == 0) continue;
    if (const char* why = unfitName(name)) {
      errors.write(errorLine("not added: " + name + ": " + why));
      continue;
    }
    ArchiveDescription description = archives.describe(path);
    for (Text& line : description.lines) {
      if (line.size() > kMaxLine) line.resize(kMaxLine);
    }
    if (!description.problem.empty()) {
      errors.write(errorLine("no description: " + name + ": " + description.problem));
    }
    uploads.push_back({name, std::move(description.lines)});
  }
  return uploads;
}

}  // namespace tavlorn
