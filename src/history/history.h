// --history=DIR: every catalogue a run replaces, makes anew or deletes, kept
// in a git repository at its path from the area's top directory
// ("games/FILES.BBS"), its bytes exactly as they are. One commit a run,
// whose message is the run's summary; where a catalogue held something else
// when the run found it than what the history last recorded (the first run,
// an edit by hand since), a commit before it keeps the state found, so that
// the original of every area is kept for good.
//
// The repository is bare: there is no work tree that a person could edit by
// mistake, and every git command reads it with --git-dir. Besides git's own
// files it holds three of tavlorn's: tavlorn-area (the area's top
// directory, where its first run started), tavlorn-journal (while a run is
// on, see journal.h) and the lock that keeps a second run out.
//
// What a run writes, and when it is on the disk for good: a catalogue's old
// bytes, where no commit holds them yet, are stored and synced before it is
// replaced (its journal record too), since nothing else keeps them then.
// Its new bytes are the catalogue itself once it is replaced: they and the
// run's trees stay in memory and go to the disk at the end, before the
// commit, in one pack synced once (and every 16 MiB on the way), so that a
// run costs a few syncs more than one without the history, not some more
// an area. A run killed before its pack finds its new catalogues again in
// the area, where its journal names them.
#pragma once

#include <optional>
#include <string>

#include "catalogue/history.h"
#include "files/files.h"
#include "history/journal.h"
#include "history/repository.h"
#include "history/run_record.h"
#include "history/tree_chain.h"
#include "tree/walk.h"

namespace tavlorn {

// A run that keeps the history, as it knows itself.
struct HistoryRun {
  std::string directory;  // the repository's, absolute
  std::string startDirectory;
  RunHeading heading;
  LibraryFaults* faults = nullptr;  // for tests: a fault hook around libgit2
};

class History : public CatalogueHistory, public WalkObserver {
 public:
  // Opens the repository (makes it where there is none), takes its lock,
  // and turns what a killed run left into its commit, all before any
  // catalogue is touched: a history that cannot be had fails the run here.
  History(Files files, const HistoryRun& run);

  Repository& repository() { return repository_; }
  // The area's top directory, from which the history names catalogues.
  const std::string& area() const { return area_; }
  // The path in the history of the catalogue at `absolute`.
  std::string pathOf(const std::string& absolute) const;

  void storeBefore(const std::string& path, const std::string_view* old,
                   const std::string_view* now) override;
  void replaced(const std::string& path, bool done) noexcept override;

  // The lines of the run's commit, one an area.
  void jobEnded(const CatalogueJob& job, JobResult result) override;
  void jobFailed(const std::string& catalogue, const Failure& failure) override;
  void jobStopped(const std::string& catalogue, const Failure& failure) override;
  void passedOver(const std::string& directory, const std::string& why) override;
  void notReached(const std::string& catalogue, const std::string& why) override;

  // The run ended, `status` in words: its commit is made, the journal goes
  // and the lock is let go. A run that never came to a catalogue (a
  // revision or an option refused, a failure before the walk) makes no
  // commit, so that the last commit is always the last run's that did.
  void finish(const std::string& status);

  // For an undo: the commit it undoes, in words, for its own commit.
  void setUndoing(std::string undoing) { run_.heading.undoing = std::move(undoing); }

 private:
  // The catalogue between storeBefore() and replaced().
  struct Pending {
    std::string path;  // in the history
    std::optional<ObjectId> recorded;
    std::optional<ObjectId> old;
    std::optional<ObjectId> now;
    bool journaled = false;
  };
  // A run's changes, and the commits they make: the state found first where
  // it differs from the last commit, then the run's own.
  struct Commits {
    Commits(Repository& repository, const std::optional<ObjectId>& headTree)
        : found(repository, headTree), after(repository, headTree) {}
    TreeChain found;
    TreeChain after;
    std::string foundLines;
    std::int64_t foundCount = 0;
    RunRecord record;
    // Notes the state of `path` found (`old`) where it differs from `recorded`.
    void noteFound(const std::string& path, const std::optional<ObjectId>& recorded,
                   const std::optional<ObjectId>& old);
  };

  void takeLock();
  // Makes the commit a killed run left in its journal, and deletes it.
  void recover();
  // The state a killed run left the catalogue of `record` in, stored in the
  // repository; `lost` where it holds other bytes now than the run's new
  // ones, which went with the run (the state before them is given then).
  std::optional<ObjectId> settle(const JournalRecord& record, bool& lost);
  // Deletes what a killed run leaves while git's files are being written:
  // temporary files and locks (which would refuse every later commit).
  void cleanLeftovers();
  // Writes the pending objects that `commits` need to the disk.
  void writePending(Commits& commits);
  void commit(Commits& commits, const RunHeading& heading, const std::string& status);
  // Which of `old` and `now` the catalogue at `path` (in the history) holds
  // now: `now` only where its bytes are that, else `old`.
  std::optional<ObjectId> resolve(const std::string& path, const std::optional<ObjectId>& old,
                                  const std::optional<ObjectId>& now) noexcept;
  void line(const std::string& absolute, std::string_view outcome);

  Files files_;
  HistoryRun run_;
  Repository repository_;
  std::optional<DirectoryLock> lock_;
  std::string area_;
  std::optional<ObjectId> head_;
  std::optional<ObjectId> headTree_;
  std::optional<Commits> commits_;
  std::optional<Journal> journal_;
  std::optional<Pending> pending_;
  // A failure the history met where it could not throw: every later step
  // throws it, so that nothing more is replaced.
  std::optional<Failure> broken_;
  // Whether the run came to any catalogue (or directory of the walk).
  bool reached_ = false;
};

// The area's top directory of the history at `directory` for a run that
// starts in `startDirectory`: where its first run started (nothing before
// that run). Fails when the run starts outside it: the catalogues' paths in
// the history would name others.
std::optional<std::string> historyArea(Files& files, const std::string& directory,
                                       const std::string& startDirectory);

// The history's own files in its directory.
inline constexpr char kAreaFileName[] = "tavlorn-area";
inline constexpr char kJournalFileName[] = "tavlorn-journal";

}  // namespace tavlorn
