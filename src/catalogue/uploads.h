// New uploads: the files of a catalogue's directory that it does not list yet,
// with the description their archives carry (FILE_ID.DIZ, DESC.SDI).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/description.h"
#include "catalogue/records.h"
#include "files/directory_names.h"
#include "files/files.h"
#include "platform/byte_sink.h"

namespace tavlorn {

// What never becomes an entry of its own: the job's own files and the /C file.
struct NotUploads {
  std::string catalogue;       // the catalogue's name in the directory
  std::string extraLinesPath;  // the /C file, absolute; empty without /C
};

// Where the lines about the directory's files go: each names its file by
// its path from the run's start directory, `shownDirectory` ("games/",
// empty for the start directory itself) and its name.
struct FileLines {
  ByteSink& errors;
  std::string shownDirectory;

  void write(std::string_view name, std::string_view text) const;
};

// A file of a directory that no entry of its catalogue lists.
struct UnlistedFile {
  Text name;
  FileStatus status;  // as it was found (none for a name that cannot be given in bytes)
  // Why the name cannot stand as an entry's name (or cannot be given in
  // bytes), or null when it can.
  const char* unfit = nullptr;
};

// Every regular file (or link to one) of the directory at `path`, whose
// entries `names` holds, that is not empty and that no name of `listed`
// resolves to (ASCII letter case ignored; a name spelt as on disk wins, else
// the first spelling in byte order), in byte order. Never taken: the
// catalogue, files.srt, files.bak, the backup's copy in the making and
// filesbbs.dat in any case, the /C file, FILE_ID.DIZ and DESC.SDI lying
// loose, and names that begin with a dot. A name that cannot stand as an
// entry's, or that the system cannot give in bytes, is taken with the reason.
std::vector<UnlistedFile> findUnlisted(Files& files, const std::string& path,
                                       const DirectoryNames& names,
                                       const std::vector<Entry>& listed,
                                       const NotUploads& notUploads);

// A file --add-new adds, not read yet.
struct NewFile {
  Text name;
  FileStatus status;  // as it was found
};

// The unlisted files of the current directory of `files` that can be
// entries, in byte order; each of the others is named on `lines` ("not
// added: holds a blank"). No file is read, and each costs one status call:
// the table can be found too small for them at once.
std::vector<NewFile> findNewFiles(Files& files, const std::vector<Entry>& listed,
                                  const NotUploads& notUploads, const FileLines& lines);

// The new files of one directory as they are added.
struct NewFiles {
  std::vector<Upload> uploads;  // in the order of the names
  std::int32_t postponed = 0;   // files left for a later run
};

// Each file of `found` (in the current directory of `files`) with
// its description. A source of descriptions yields lines, a lasting none or
// a passing fault (see Description): with lines or none the file is added
// (none with a line on `lines` where the source says why: "added without a
// description: ..."); with a passing fault it is left out this run, so that
// no later run finds it listed blank: "not added this run: <reason>".
// Description lines are cut at 4096 bytes.
NewFiles describeNewFiles(Files& files, const ArchiveReader& archives,
                          const std::vector<NewFile>& found, const FileLines& lines);

}  // namespace tavlorn
