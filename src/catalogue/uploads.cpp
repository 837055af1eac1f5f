#include "catalogue/uploads.h"

#include <optional>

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

// Which of the directory's entries (in the order of names.entries()) the
// catalogue's names resolve to.
std::vector<bool> listedEntries(const DirectoryNames& names, const std::vector<Entry>& listed) {
  std::vector<bool> marked(names.entries().size(), false);
  for (const Entry& entry : listed) {
    if (entry.name.find_first_of("/\\") != std::string::npos) continue;
    if (const DirectoryEntry* found = names.find(entry.name)) {
      marked[static_cast<std::size_t>(found - names.entries().data())] = true;
    }
  }
  return marked;
}

}  // namespace

void FileLines::write(std::string_view name, std::string_view text) const {
  errors.write(errorLine(shownDirectory + std::string(name) + ": " + std::string(text)));
}

std::vector<UnlistedFile> findUnlisted(Files& files, const std::string& path,
                                       const DirectoryNames& names,
                                       const std::vector<Entry>& listed,
                                       const NotUploads& notUploads) {
  const std::vector<bool> isListed = listedEntries(names, listed);
  std::vector<UnlistedFile> unlisted;
  const std::vector<DirectoryEntry>& entries = names.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DirectoryEntry& entry = entries[i];
    const std::string& name = entry.name;
    if (entry.isDirectory || name.starts_with('.') || isListed[i] || isOwnFile(name, notUploads)) {
      continue;
    }
    // A name the system cannot give in bytes cannot be looked at either.
    if (entry.unspellable) {
      unlisted.push_back({name, {}, kUnspellableName});
      continue;
    }
    const std::string file = joinPath(path, name);
    if (file == notUploads.extraLinesPath) continue;
    // A link to nothing, or gone meanwhile, is no upload.
    const std::optional<FileStatus> status = files.examine(file);
    if (!status || status->kind != FileKind::kRegular || status->size == 0) continue;
    unlisted.push_back({name, *status, unfitName(name)});
  }
  return unlisted;
}

std::vector<NewFile> findNewFiles(Files& files, const std::vector<Entry>& listed,
                                  const NotUploads& notUploads, const FileLines& lines) {
  const std::string& directory = files.currentDirectory();
  const DirectoryNames names(files.list(directory));
  std::vector<NewFile> fit;
  for (UnlistedFile& file : findUnlisted(files, directory, names, listed, notUploads)) {
    if (file.unfit) {
      lines.write(file.name, std::string("not added: ") + file.unfit);
      continue;
    }
    fit.push_back({std::move(file.name), file.status});
  }
  return fit;
}

NewFiles describeNewFiles(Files& files, const ArchiveReader& archives,
                          const std::vector<NewFile>& found, const FileLines& lines) {
  NewFiles added;
  for (const NewFile& file : found) {
    const std::string& name = file.name;
    Description description =
        archives.describe(joinPath(files.currentDirectory(), name), file.status);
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
