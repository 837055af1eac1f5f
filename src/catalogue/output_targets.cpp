#include "catalogue/output_targets.h"

#include <optional>
#include <vector>

#include "basic/text.h"
#include "catalogue/lines.h"
#include "catalogue/records.h"
#include "catalogue/uploads.h"
#include "files/directory_names.h"
#include "files/line_reader.h"

namespace tavlorn {

namespace {

// The files of a catalogue's own that no other file may replace, whatever
// the directory: the catalogue, its backup, its new form, the walk's list.
const char* whyOwnFile(std::string_view name) {
  if (equalIgnoringCase(name, "FILES.BBS")) return "would replace a catalogue";
  if (equalIgnoringCase(name, "FILES.BAK")) return "would replace a catalogue's backup";
  if (equalIgnoringCase(name, "FILES.SRT")) return "would replace the new catalogue of a run";
  if (equalIgnoringCase(name, "FILESBBS.DAT")) return "would replace the list of a walk";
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

}  // namespace

std::string whyNotAnOutput(Files& files, std::string_view name,
                           const std::vector<std::string>& excluded) {
  const ResolvedName resolved = files.resolveIn(files.currentDirectory(), name);
  if (!resolved.exists || !resolved.directoryFound) {
    // A new file: only its name can make it one of the catalogue's own.
    const char* why = whyOwnFile(lastPartOf(resolved.path));
    return why ? why : "";
  }
  const std::string target = files.resolveLinks(resolved.path);
  const std::string file = lastPartOf(target);
  if (const char* why = whyOwnFile(file)) return why;
  const std::optional<FileStatus> status = files.examine(target);
  // A device or a FIFO is written in place, and holds no file of an area.
  if (!status || status->kind != FileKind::kRegular) return "";
  const std::string directory = directoryOf(target);
  const DirectoryNames names(files.list(directory));
  const DirectoryEntry* catalogue = names.find("files.bbs");
  if (!catalogue || catalogue->isDirectory) return "";
  const std::optional<FileStatus> catalogueStatus =
      files.examine(joinPath(directory, catalogue->name));
  if (!catalogueStatus || catalogueStatus->kind != FileKind::kRegular) return "";
  const std::string catalogueShown =
      pathFromStart(files.currentDirectory(), joinPath(directory, catalogue->name));
  const std::vector<Entry> entries =
      listedNames(files.readFoundImage(joinPath(directory, catalogue->name)));
  for (const Entry& entry : entries) {
    const DirectoryEntry* listed = names.find(entry.name);
    if (listed && listed->name == file)
      return "would replace a file that " + catalogueShown + " lists";
  }
  // An upload too, also one that --add-new cannot add (its name holds a
  // blank, say): it is a file of the area all the same.
  for (const UnlistedFile& unlisted :
       findUnlisted(files, directory, names, entries, NotUploads{catalogue->name, {}, excluded})) {
    if (unlisted.name == file) {
      return "would replace an upload that " + catalogueShown + " does not list yet";
    }
  }
  return "";
}

}  // namespace tavlorn
