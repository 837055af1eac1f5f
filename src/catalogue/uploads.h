// New uploads (--add-new): the files of a catalogue's directory that it does
// not list yet; and blanks filled in (--refill): the listed files whose
// description says nothing. Both get their descriptions from the sources of
// upload_sources.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/description.h"
#include "catalogue/file_lines.h"
#include "catalogue/records.h"
#include "catalogue/upload_sources.h"
#include "files/directory_names.h"
#include "files/files.h"

namespace tavlorn {

// What is never an upload besides the names that never are (never_uploads.h).
struct NotUploads {
  std::string catalogue;                   // the catalogue's name in the directory
  std::string extraLinesPath;              // the /C file, absolute; empty without /C
  std::vector<std::string> excluded = {};  // --exclude: patterns of names (name_pattern.h)
  // The file area: a link to a file outside it, both with their links
  // resolved, is no upload of the area. Empty: links are not followed that far.
  std::string areaRoot = {};
};

// Whether a file named `name` is never taken for an upload, listed or not:
// the names of never_uploads.h, the catalogue's own in any letter case, and
// those an --exclude pattern matches.
bool isNeverTaken(std::string_view name, const NotUploads& notUploads);

// A file of a directory that its catalogue does not list.
struct UnlistedFile {
  Text name;
  FileStatus status;     // as it was found
  std::string notAdded;  // empty: an upload; else why it is none, for a line ("not added: ...")
};

// What counts as an upload, the one rule for --add-new and for whoever
// compares a directory with its catalogue. Of the entries of the directory at
// `path`, which `names` holds, in byte order, every regular file (or link to
// one) that is not empty and that no name of `listed` resolves to (see
// DirectoryNames::find; a name with a separator lists nothing here). Passed over without a word:
// the names that are never uploads (never_uploads.h), the catalogue itself in any case, the /C
// file, names an --exclude pattern matches. Returned with why they are not added: a name that the
// system cannot give in bytes or that cannot stand as an entry's ("holds a blank"), and a name that
// equals a listed one or that of an earlier upload, ASCII case ignored (a DOS BBS takes them for
// one file); a symbolic link to a file outside `notUploads.areaRoot`, which is
// never opened. Each unlisted file costs one status call, a link two and
// the resolving of its path; none is read.
std::vector<UnlistedFile> findUnlisted(Files& files, const std::string& path,
                                       const DirectoryNames& names,
                                       const std::vector<Entry>& listed,
                                       const NotUploads& notUploads);

// A file --add-new adds, not read yet.
struct NewFile {
  Text name;
  FileStatus status;  // as it was found
};

// The new files of one directory as they are added.
struct NewFiles {
  std::vector<DescribedFile> uploads;  // in the order of the names
  std::int32_t postponed = 0;          // files left for a later run
};

// What the uploads of one catalogue's directory are looked at with.
struct UploadContext {
  Files& files;
  const ArchiveReader& archives;
  TicDirectory* ticDirectory;  // --tic-dir; null without
  NotUploads notUploads;
  FileLines lines;
  // --min-age, in nanoseconds: an upload that nothing shows whole is added
  // only once its times are this old by the clock of `files`.
  std::int64_t minAge = 0;
};

// A catalogue's directory (the current directory of the file layer) as
// --add-new and --refill see it: listed once, and each of its description
// sources read at most once.
class UploadArea {
 public:
  explicit UploadArea(UploadContext context);

  // The uploads (findUnlisted) in byte order, none read yet: a table they
  // would overfill can be refused at once. Every file findUnlisted says is
  // not added is named on the lines, with what ends the line ("not added:
  // holds a blank; rename it, or leave it out with --exclude=...").
  std::vector<NewFile> findNewFiles(const std::vector<Entry>& listed);

  // Each of `files` with its description (DescriptionSources::describe):
  // with lines or none the file is added (none with a line where the source
  // says why: "added without a description: ..."); with a passing fault it
  // is left out this run, so that no later run finds it listed blank: "not
  // added this run: <reason>". So is a file that nothing shows whole (a
  // plain file, a program, one that DESCRIPT.ION describes unread) until
  // its modification and status-change times are minAge old, lest a file
  // still being written is listed now and the .TIC file or the description
  // that follows it is never read.
  NewFiles describeNewFiles(const std::vector<NewFile>& files);

  // --refill: each entry of `catalogue` whose entry line's description is
  // empty or a placeholder (placeholders.h) and whose continuation lines, if
  // any, are all empty, and whose file is in the directory and would count
  // as an upload were it not listed, gets the description the sources give,
  // as an entry --add-new adds would; its name stays as listed. A passing
  // fault leaves the blank for the next run: "not filled in this run:
  // <reason>". Sets the counts of refilled and left blanks.
  void refillBlanks(Catalogue& catalogue);

  // How many files of the directory its listing could give only by names
  // that are not theirs (spelledWithLoss): a catalogue's name for one of them
  // finds nothing, and the name given would be taken for an upload.
  std::int32_t namesSpeltWithLoss() const;

  // What became of each file findNewFiles and describeNewFiles looked at,
  // in byte order of their names.
  const std::vector<UploadStory>& stories() const { return stories_; }

 private:
  DescriptionSources& sources();
  // Says the one line about `name`: `words`, and after them the notes of its
  // sources; where it has no words, each note on a line of the source file
  // it concerns ("A.TIC: not used for GAME.ZIP: ...").
  void tell(const Text& name, std::string words, const SourcedDescription& sourced) const;

  UploadContext context_;
  std::string path_;  // of the directory
  DirectoryNames names_;
  std::optional<DescriptionSources> sources_;
  std::vector<UploadStory> stories_;
};

}  // namespace tavlorn
