// The catalogues a view looks at, one at a time: the current directory's,
// or with /ALL every one at and below it, in the order of the tree walk.
// Nothing is written and nothing is locked: a catalogue is replaced in one
// step, so a view reads it whole, old or new.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "basic/failure.h"
#include "catalogue/records.h"
#include "catalogue/uploads.h"
#include "files/files.h"
#include "files/name_pattern.h"
#include "platform/byte_sink.h"
#include "screen/glyphs.h"

namespace tavlorn {

// What stands under an entry's name, as /E judges it.
enum class FileState {
  kPresent,  // a regular file (or a link to one) that is not empty
  kMissing,  // nothing, or no regular file (a FIFO, a device)
  kEmpty,    // a regular file of no bytes: absent to /E
  // /E fails on the whole catalogue at such a name: a directory, and a name
  // that no file may have (a refused byte, a wildcard), or whose path runs
  // through a file.
  kDirectory,
  kUnusable,
};

struct ListedFile {
  bool present = false;       // state is kPresent
  std::int64_t size = 0;      // when present
  std::int64_t modified = 0;  // when present: nanoseconds since the epoch
  FileState state = FileState::kMissing;
  // When present: when it came into the area (FileStatus::arrived), which
  // makes a file new. A history of the runs, where one is kept, knows it
  // better: the run that first listed the name; the walk fills it in here.
  std::int64_t arrived = 0;
  // When present: its name as the directory spells it, which may differ from
  // the entry's in letter case (found through the directory's listing).
  std::string name;
};

// One catalogue, read as a run reads it, and the files of its directory.
struct Area {
  std::string path;  // the catalogue from the start directory, "/" between directories
  const Catalogue& catalogue;
  // It holds more names than the entry table: the entries are the first ones.
  bool full = false;
  // One per entry of the catalogue.
  const std::vector<ListedFile>& files;
  // With AreaWalk::findsUnlisted: the files of its directory it does not list.
  const std::vector<UnlistedFile>& unlisted;
  // The code page its bytes are in.
  const Glyphs& glyphs;
};

class AreaVisitor {
 public:
  virtual ~AreaVisitor() = default;
  // A failure here ends the walk: it concerns the view's own output.
  virtual void visit(const Area& area) = 0;
  // A directory the walk passed over, where its catalogues would have come:
  // `directory` from the start directory, `why` in the words of its line on
  // standard error. The view says so itself, so that it never looks whole
  // when it is not.
  virtual void passedOver(std::string_view directory, std::string_view why) = 0;
};

// How the walk goes, as the view asks.
struct AreaRules {
  bool allDirectories = false;
  // The entries a catalogue may hold (--max-entries); of a fuller one only these.
  int capacity = kMaxEntries;
  // Said after a full table's line: how to raise the capacity.
  std::string fullTableHint;
  // --exclude: names that are never uploads, so never "not listed" either,
  // and that a list leaves out.
  std::vector<std::string> excluded;
  // --exclude-area: patterns of the areas' directories from the start
  // directory (name_pattern.h), "." for its own; an area matched, or below
  // a directory matched, is not read at all.
  std::vector<std::string> excludedAreas;
  // --codepage=GLOB=N: the code pages of some areas; the others are in
  // AreaWalk::glyphs's.
  std::vector<AreaCodePage> codePages;
  // Says why a catalogue could not be read; the walk goes on with the next.
  std::function<void(const Failure&)> reportFailure;
  // Called before each catalogue: throws when the view must stop there (a
  // standard output that fails).
  std::function<void()> checkpoint;
};

struct AreaWalk {
  Files& files;
  const AreaRules& rules;
  bool findsUnlisted = false;
  // Where a directory the walk passes over and a full table are named.
  ByteSink& errors;
  // The code page of the catalogues' bytes.
  const Glyphs& glyphs;
};

struct AreasSeen {
  bool noCatalogue = false;  // one directory, and no catalogue in it
  bool failed = false;       // a catalogue could not be read
  bool full = false;         // a catalogue holds more names than the table
  bool passedOver = false;   // a directory of the tree could not be read
  std::int64_t areas = 0;    // catalogues visited
};

AreasSeen visitAreas(const AreaWalk& walk, AreaVisitor& visitor);

}  // namespace tavlorn
