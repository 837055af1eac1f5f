// Where the description of a file of a catalogue's directory comes from, in
// this order, the first that gives one winning: the .TIC files that name it
// (those in its directory, then those in the --tic-dir), its line in the
// directory's DESCRIPT.ION, the FILE_ID.DIZ or DESC.SDI of its archive.
// Every source file is read at most once per run, when a file first needs it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/descript_ion.h"
#include "archive/description.h"
#include "archive/tic_file.h"
#include "basic/text.h"
#include "catalogue/file_lines.h"
#include "catalogue/records.h"
#include "files/directory_names.h"

namespace tavlorn {

// The .TIC files of one directory, each read once: which of them name a file.
class TicFiles {
 public:
  struct Read {
    std::string shownPath;  // as the lines on standard error name it
    std::string path;
    TicFile tic;
  };

  // Reads the files `entries` (in byte order of their names) of `directory`
  // that are regular files or links to one; the lines name them as
  // `shownDirectory` and the name.
  TicFiles(const ArchiveReader& archives, const std::string& directory,
           const std::vector<DirectoryEntry>& entries, const std::string& shownDirectory);
  // A directory that could not be listed, `shownDirectory`, for `why`: any
  // file might have a .TIC there.
  TicFiles(const std::string& shownDirectory, const std::string& why)
      : problem_("waits for " + shownDirectory + ", which cannot be listed"),
        problemFile_(shownDirectory),
        problemWords_("cannot be listed: " + why) {}

  // The files whose File or LFile line names `name` (ASCII case ignored), in
  // byte order of their own names.
  std::vector<const Read*> naming(std::string_view name) const;
  // Empty when every file was read; else the words of the uploads it holds
  // back: the first file that could not be read (or the directory that could
  // not be listed) is named ("waits for A.TIC, which cannot be read").
  const std::string& problem() const { return problem_; }
  // Says once, on `lines`, why that file could not be read and what ends the
  // wait; later calls say nothing.
  void tellProblemOnce(const FileLines& lines) const;

 private:
  std::vector<Read> read_;
  // The names they give, in capitals, each with its index in read_, in order.
  std::vector<std::pair<Text, std::size_t>> byName_;
  std::string problem_;
  std::string problemFile_;   // shown as the lines name it
  std::string problemWords_;  // "cannot be read: ..."
  mutable bool told_ = false;
};

// The directory that --tic-dir=`given` names: relative to `startDirectory`
// unless it is absolute.
std::string ticDirectoryPath(const std::string& given, const std::string& startDirectory);

// The .TIC files of the --tic-dir, read once for every job of a run, when
// the first file looks for its .TIC.
class TicDirectory {
 public:
  // `given` as the option gave it: relative to `startDirectory` unless it is
  // absolute, and so named in the lines.
  TicDirectory(const ArchiveReader& archives, const std::string& given,
               const std::string& startDirectory);
  const TicFiles& files();

 private:
  const ArchiveReader& archives_;
  std::string path_;
  std::string shown_;  // ends with the separator
  std::optional<TicFiles> files_;
};

// A source file that could have described a file but is not used for it:
// a .TIC that cannot vouch for it, a DESCRIPT.ION whose line for it would lie
// past the bytes read.
struct SourceNote {
  std::string shownPath;  // as the lines on standard error name it
  std::string why;
  // "A.TIC not used: its Crc is ...", as a story's reason tells it.
  std::string text() const { return shownPath + " not used: " + why; }
};

// What the sources say of one file.
struct SourcedDescription {
  // Its lines as boundDescription leaves them.
  Description description;
  DescriptionSource source = DescriptionSource::kNone;  // of the lines
  // Something shows that the file arrived whole: its archive was read to its
  // end, or a .TIC file that names it gives its Crc, and its Size if any.
  bool whole = false;
  // The lines with text that the bounds left out.
  LeftOut leftOut;
  // The source files not used for it; the caller tells of them, in the one
  // line about the file where it has one.
  std::vector<SourceNote> notes;
};

// A directory's DESCRIPT.ION as the sources read it, once.
struct DescriptIonRead {
  DirectoryDescriptions descriptions;
  std::string problem;  // why it could not be read; empty when it was
  std::string shownPath;
  bool cut = false;   // longer than the bytes read of it
  std::string why;    // the system's words for its problem
  bool told = false;  // the line about its problem was written
};

// The sources of one directory.
class DescriptionSources {
 public:
  // Of the directory at `path`, whose entries `names` holds: its .TIC files
  // and DESCRIPT.ION are found there. `ticDirectory` is null without
  // --tic-dir. `lines` names the files as the lines on standard error do.
  // A .TIC file younger than `minAge` (nanoseconds) is still being written
  // unless its Size and Crc are the file's.
  DescriptionSources(const ArchiveReader& archives, TicDirectory* ticDirectory,
                     const FileLines& lines, std::string path, const DirectoryNames& names,
                     std::int64_t minAge);

  // The description of the regular file `name` of the directory, `listed`
  // its status as it was found. The .TIC files that name it (those of the
  // directory, then those of the --tic-dir) vouch for it when their Crc and
  // Size, where they give them, are the file's; of those, the first with a
  // description gives it. One whose Size or Crc is not the file's is passing
  // (the file is still arriving, or came damaged) unless another vouches
  // for it (then a note names the one not used), and so is one whose Crc
  // cannot be checked; one whose Crc or Size line is no number is not used,
  // (a note). Passing as well: a .TIC file that might name it could not
  // be read (or the --tic-dir listed) and none described it; the
  // DESCRIPT.ION could not be read and no .TIC file described it; a .TIC
  // file that names it is younger than minAge and does not vouch for it with
  // both its Size and its Crc (a tosser may still be writing it, its LDesc
  // lines only in part); the archive says so.
  SourcedDescription describe(const std::string& name, const FileStatus& listed);

 private:
  struct Listed;  // the file being described
  const TicFiles& ownTicFiles();
  // The description of the .TIC files that name the file, as describe says.
  Description fromTicFiles(Listed& file, SourcedDescription& sourced);
  // Why `read`, a .TIC that names the file, may still be being written, its
  // LDesc lines only in part: younger than minAge, without both Size and
  // Crc. Empty where it is not.
  std::string stillBeingWritten(const TicFiles::Read& read) const;
  // The .TIC files looked at whose problem holds the file back, or null.
  const TicFiles* unreadableTics();
  Description fromDescriptIon(const std::string& name, SourcedDescription& sourced);

  const ArchiveReader& archives_;
  TicDirectory* ticDirectory_;
  const FileLines& lines_;
  std::string path_;
  const DirectoryNames& names_;
  std::int64_t minAge_;
  std::optional<TicFiles> ownTicFiles_;
  std::optional<DescriptIonRead> descriptIon_;
};

}  // namespace tavlorn
