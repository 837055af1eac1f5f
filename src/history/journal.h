// The journal of a run that writes the history: begun before the first
// catalogue is replaced, a record of each replacement on the disk before it
// happens, deleted once the run's commit is made. A run that was killed
// leaves it, and the next run turns it into the commit the killed run did
// not make before it does anything else.
//
// The file is a row of fields, each ended by a byte 0 (`tr '\0' '\n'` shows
// it): a header, then records. A record cut short by a kill is no record: a
// replacement waits until its record is synced.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/files.h"
#include "history/repository.h"

namespace tavlorn {

// Who wrote a journal: also the words that name a run holding the history.
struct JournalHeader {
  std::string run;      // the run's process and start, to the nanosecond: its name in its commit
  std::string started;  // its start, ISO 8601
  std::string command;  // its command line
};

// One catalogue (by its path in the history) about to be replaced: its old
// and new bytes' blobs (nothing: none was there, or none will be), and,
// once the replacement ended, whether the new one is in place.
struct JournalRecord {
  std::string path;
  std::optional<ObjectId> old;
  std::optional<ObjectId> now;
  std::optional<bool> replaced;
};

struct ReadJournal {
  JournalHeader header;
  // In the order written; the end of a replacement is merged into its record.
  std::vector<JournalRecord> records;
};

class Journal {
 public:
  // Creates the journal at `path` (absolute) with `header`, on the disk,
  // entry and all, when it returns.
  Journal(Files& files, std::string path, const JournalHeader& header);
  // Closes quietly where remove() was not reached: a failure is on its way,
  // and the journal stays for the next run.
  ~Journal() = default;
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Before a replacement: written, and with `durable` on the disk when it
  // returns. Where the old bytes are in the last commit already, a record
  // that a crash of the system loses costs nothing that the next run does
  // not find again (it keeps what it finds); against a kill a write is
  // enough.
  void before(const std::string& path, const std::optional<ObjectId>& old,
              const std::optional<ObjectId>& now, bool durable);
  // After it: written, not waited for (a kill before it is on the disk
  // leaves the next run to look at the catalogue itself).
  void after(const std::string& path, bool replaced);
  // The run's commit is made: the journal goes.
  void remove();

  // The journal at `path`, when there is one; a header cut short reads as
  // none (no replacement waited for it).
  static std::optional<ReadJournal> read(Files& files, const std::string& path);

 private:
  void field(std::string_view text);

  Files& files_;
  std::string path_;
  OutputFile file_;
};

}  // namespace tavlorn
