#include "catalogue/output_targets.h"

#include <optional>
#include <vector>

#include "archive/upload_files.h"
#include "basic/text.h"
#include "catalogue/lines.h"
#include "catalogue/records.h"
#include "catalogue/uploads.h"
#include "files/directory_names.h"
#include "files/line_reader.h"

namespace tavlorn {

namespace {

// The files that hold an area's data whatever the directory: the catalogue,
// its backup, its new form, the walk's list, and the files beside it that
// describe its uploads (a file manager's DESCRIPT.ION, a file echo's .TIC).
const char* whyOwnFile(std::string_view name) {
  if (equalIgnoringCase(name, "FILES.BBS")) return "would replace a catalogue";
  if (equalIgnoringCase(name, "FILES.BAK")) return "would replace a catalogue's backup";
  if (equalIgnoringCase(name, "FILES.SRT")) return "would replace the new catalogue of a run";
  if (equalIgnoringCase(name, "FILESBBS.DAT")) return "would replace the list of a walk";
  if (equalIgnoringCase(name, "DESCRIPT.ION")) {
    return "would replace the descriptions of an area's files (DESCRIPT.ION)";
  }
  if (isTicFileName(name)) return "would replace a file echo's control file (.TIC)";
  return nullptr;
}

// The entries of the catalogue image, as a run reads their names.
std::vector<Entry> listedNames(const FileImage& image) {
  std::vector<Entry> entries;
  Text scratch;
  for (std::size_t line = 0; line < image.lineCount(); ++line) {
    const std::string_view text = imageLine(image, line, scratch);
    if (isEntryLine(text)) entries.push_back({Text(entryName(text)), line});
  }
  return entries;
}

// The path of the catalogue file `catalogue` of the directory `directory`
// from the start, also where the start is named through links.
std::string shownFromStart(Files& files, const std::string& directory,
                           const std::string& catalogue) {
  const std::string& start = files.currentDirectory();
  const std::string path = joinPath(directory, catalogue);
  if (pathBelow(start, path) != path) return pathFromStart(start, path);
  return pathFromStart(files.resolveLinks(start), path);
}

// Why the file `file` of `directory`, which the regular catalogue
// `catalogue` there describes, may not take the output; `exists`: it is
// there (else it would be made).
std::string whyNotBeside(Files& files, const std::string& directory, const DirectoryNames& names,
                         const std::string& catalogue, const std::string& file, bool exists,
                         const std::vector<std::string>& excluded) {
  const std::string shown = shownFromStart(files, directory, catalogue);
  const std::vector<Entry> entries =
      listedNames(files.readFoundImage(joinPath(directory, catalogue)));
  if (!exists) {
    // A new file is looked up as the catalogue's names will find it.
    const DirectoryNames made({DirectoryEntry{file}});
    for (const Entry& entry : entries) {
      if (made.find(entry.name)) return "would be taken for a file that " + shown + " lists";
    }
    // What --add-new would take for an upload the next night, with an empty
    // description; a nightly line must work every night or fail on the first.
    if (isNeverTaken(file, NotUploads{catalogue, {}, excluded})) return "";
    return "would be taken for an upload of " + shown +
           ": write it outside the area, name it as uploads never are (ALLFILES.TXT, "
           "NEWFILES.TXT), or leave it out with --exclude=" +
           file + " here and beside --add-new";
  }
  for (const Entry& entry : entries) {
    const DirectoryEntry* listed = names.find(entry.name);
    if (listed && listed->name == file) return "would replace a file that " + shown + " lists";
  }
  // An upload too, also one that --add-new cannot add (its name holds a
  // blank, say): it is a file of the area all the same.
  for (const UnlistedFile& unlisted :
       findUnlisted(files, directory, names, entries, NotUploads{catalogue, {}, excluded})) {
    if (unlisted.name == file) {
      return "would replace an upload that " + shown + " does not list yet";
    }
  }
  return "";
}

}  // namespace

std::string whyNotAnOutput(Files& files, std::string_view name,
                           const std::vector<std::string>& excluded) {
  // A device or a FIFO is written in place, and holds no file of an area.
  if (files.specialFileAt(name)) return "";
  const ResolvedName resolved = files.resolveIn(files.currentDirectory(), name);
  std::string target = resolved.path;
  std::optional<FileStatus> status;
  if (resolved.exists) status = files.examine(target);
  // The same, named in other letters.
  if (status && status->kind == FileKind::kOther) return "";
  // A link is judged by the file it resolves to; a link to nothing is
  // replaced itself, as a new file.
  if (status) target = files.resolveLinks(target);
  const std::string file = lastPartOf(target);
  if (const char* why = whyOwnFile(file)) return why;
  // No directory to write in, or a directory in the way: writing it fails.
  if (!resolved.directoryFound || (status && status->kind != FileKind::kRegular)) return "";
  const std::string directory = directoryOf(target);
  const DirectoryNames names(files.list(directory));
  const DirectoryEntry* catalogue = names.find("files.bbs");
  if (!catalogue || catalogue->isDirectory) return "";
  const std::optional<FileStatus> catalogueStatus =
      files.examine(joinPath(directory, catalogue->name));
  if (!catalogueStatus || catalogueStatus->kind != FileKind::kRegular) return "";
  return whyNotBeside(files, directory, names, catalogue->name, file, status.has_value(), excluded);
}

}  // namespace tavlorn
