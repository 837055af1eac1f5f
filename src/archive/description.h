// The description of an uploaded file, taken from the FILE_ID.DIZ or DESC.SDI
// at the top level of the archive it is, and the one reader of uploads and
// the files beside them that the floors above use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archive/upload_files.h"
#include "files/quiet_files.h"

namespace tavlorn {

// What a source of descriptions says of one upload. Once an upload is
// listed no later run looks at it again, so a source tells a description
// that is not there (and never will be) from one it could not read this
// time: the upload is then left for the next run rather than listed blank.
struct Description {
  enum class Kind {
    kLines,    // found: `lines`, empty only where every line lies past the bytes read
    kNone,     // none, and the next run would find none either
    kPassing,  // not read this time; the next run may read it
  };
  Kind kind = Kind::kNone;
  std::vector<std::string> lines;  // cleaned as descriptionLines does
  // Why, in one printable line: always for kPassing; for kNone only where a
  // person should know (the description is encrypted, a search bound was met).
  std::string problem;
  // The file was read to its end as an archive, which shows that it has
  // arrived whole: a file still being written looks cut short, or is no
  // archive at all. Never so for a program (a self-extracting one is written
  // whole before it ends as an archive does) nor a file without a reader.
  bool whole = false;
  // kPassing only: the file's own bytes are at fault, damaged or cut short,
  // rather than a read of them; only another copy of the file ends it.
  bool damaged = false;
  // kPassing only: the file could not be opened, read or examined (the
  // system's words: access refused, an I/O error): it waits until the user
  // the run runs as can read it.
  bool unreadable = false;
  // kLines: the lines with text that the source holds past the bytes read
  // of it (the line the bound cut among them, never taken as a fragment).
  std::size_t linesPastBound = 0;

  static Description found(std::vector<std::string> lines, std::size_t linesPastBound = 0);
  static Description none(std::string why = {});
  static Description passing(std::string why);
  static Description damagedFile(std::string why);
  // Passing: why the file could not be read, unreadable unless it is
  // kChangedWhileRead (which passes by itself).
  static Description unreadableFile(std::string why);
};

struct LoadedLibarchive;  // libarchive.h
// Where the archive library comes from; tests hand in one that fails.
using LibraryLoader = const LoadedLibarchive& (*)();
// libarchive (kLibarchiveName), loaded by the first call and kept for every
// later one (a second load would cost the same milliseconds again). A load
// that failed is kept too: every archive of the run is then left for a later one.
const LoadedLibarchive& libarchive();

// Looks for FILE_ID.DIZ, else DESC.SDI, at the top level of the archive at
// `path` (names compared ignoring ASCII case), the regular file that
// `listed` describes as it was found: an ARJ archive through our own reader
// (arj_reader.h), any other through libarchive. A description is trusted
// only when the archive was read to its end within the search's bounds (a
// ZIP through its central directory, found whole): an archive cut short,
// even after its FILE_ID.DIZ, is damaged. A program (MZ) is read for the
// archive a self-extracting one carries: what libarchive finds behind it, an
// ARJ archive behind it (found by its main header), and one that starts
// behind it as a ZIP but does not end as one is cut short. None: a file whose first bytes
// claim no archive kind (the library is not even loaded), or a kind without
// a reader (archive_kinds.h, said in the problem), an archive without such a
// member or with an empty one, an encrypted one, one packed by a method the
// reader lacks, one past a search bound. Passing: the
// library cannot be had, the file cannot be opened, read or positioned, the
// archive is damaged or cut short (an upload still arriving looks so), or the
// file is no longer the one listed or changed while it was read (one status
// call afterwards, see QuietFile::changedSince). Throws nothing but
// std::bad_alloc.
Description readArchiveDescription(const QuietFiles& files, const std::string& path,
                                   const FileStatus& listed, LibraryLoader library = libarchive);

// The same on an archive held in memory (nothing can change while it is
// read): how an upload small enough to be read whole is read once its bytes
// are in memory, and the description fuzzer's way in.
Description readArchiveDescriptionFrom(std::string_view bytes, LibraryLoader library = libarchive);

// Reads uploads and the files beside them for the floors above, through the
// file layer's quiet face.
class ArchiveReader {
 public:
  explicit ArchiveReader(QuietFiles files, LibraryLoader library = libarchive)
      : files_(files), library_(library) {}
  Description describe(const std::string& path, const FileStatus& listed) const {
    return readArchiveDescription(files_, path, listed, library_);
  }
  // See quiet_files.h.
  Checksum checksum(const std::string& path, const FileStatus& listed) const {
    return files_.checksum(path, listed);
  }
  // A .TIC file or a DESCRIPT.ION that a listing gave as `entry`: at most
  // `limit` + 1 bytes, and only of a regular file (see QuietFiles::readListedFile).
  FileRead readControlFile(const std::string& path, const DirectoryEntry& entry,
                           std::size_t limit) const {
    return files_.readListedFile(path, entry, limit);
  }
  // How old a file beside an upload is: its status, and the seam's clock.
  std::string status(const std::string& path, FileStatus& status) const {
    return files_.status(path, status);
  }
  std::int64_t clock() const { return files_.clock(); }
  // See upload_files.h.
  ControlFileNames ticFileNamesIn(const std::string& directory) const {
    return tavlorn::ticFileNamesIn(files_, directory);
  }

 private:
  QuietFiles files_;
  LibraryLoader library_;
};

// The raw bytes of a description, whatever its source (an archive's member,
// a .TIC file's lines, a DESCRIPT.ION entry), as description lines: CR LF, LF
// and CR end lines, a byte 26 ends the text, escape sequences are removed
// whole (ESC [ to its final byte, ESC ] to BEL or ESC \, any other ESC with
// the byte after it; one cut by the line's end up to there), then bytes below
// 32 other than tab and 127 are dropped, trailing blanks and tabs trimmed,
// and leading and trailing empty lines dropped; last the blanks that all
// lines with text begin with are removed, so that a drawing keeps its shape
// from its least indented line.
std::vector<std::string> descriptionLines(std::string_view bytes);

// The most lines with text taken from a source of descriptions.
constexpr std::size_t kMaxDescriptionLines = 20;

// The longest description line taken from any source. A catalogue line may
// hold at most 32767 bytes, its column included; a longer one would make the
// catalogue unreadable for every later run. A real FILE_ID.DIZ line has 45.
constexpr std::size_t kMaxDescriptionLineBytes = 4096;

// The lines with text that the bounds left out of a description, by bound;
// a line is always left out whole.
struct LeftOut {
  std::size_t pastCap = 0;    // after the kMaxDescriptionLines-th
  std::size_t tooLong = 0;    // longer than kMaxDescriptionLineBytes
  std::size_t pastBytes = 0;  // past the bytes read of the source (linesPastBound)
  std::size_t total() const { return pastCap + tooLong + pastBytes; }
};

// Bounds the lines of `description` as they are written: drops those longer
// than kMaxDescriptionLineBytes, then cuts after the kMaxDescriptionLines-th
// that holds text (empty lines are never written, so they count for nothing,
// and none is left at the end), the lines taken then without the blanks they
// all begin with. Lines past the bytes read of the source count as past the
// cap where the cap was met (it would have left them out too). Lines only;
// where none is left, the description is none.
LeftOut boundDescription(Description& description);

}  // namespace tavlorn
