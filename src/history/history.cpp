#include "history/history.h"

#include <algorithm>
#include <cerrno>

#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

namespace {

// Pending new catalogues a run holds in memory at most before it writes
// them out.
constexpr std::size_t kPendingBytes = std::size_t{16} << 20;

std::string outcomeOf(const std::optional<ObjectId>& old, const std::optional<ObjectId>& final) {
  if (old == final) return "unchanged";
  if (!old) return "made anew";
  if (!final) return "deleted";
  return "changed";
}

// A failure in the words of its reason line, without the program's name.
std::string failureWords(const Failure& failure) {
  const FailureContext& context = failure.context();
  std::string words = context.action.empty() ? failure.what() : context.action;
  if (!context.reason.empty()) words += ": " + context.reason;
  return words;
}

// Whether `name` is one that git's making of a bare repository leaves, or
// tavlorn's own, or a lock or temporary file of either.
bool madeByGit(std::string_view name) {
  for (const std::string_view made :
       {"HEAD", "config", "description", "hooks", "info", "objects", "refs", "branches"}) {
    if (name == made) return true;
  }
  return name.starts_with("tavlorn-") || name.ends_with(".lock") ||
         name.find("_git2_") != std::string_view::npos;
}

// The repository's directory, refused where it is something else than a
// history or a directory still empty (a file area given by mistake would
// get git's files among its uploads). One that a run killed while it made
// it left half made (no HEAD yet, only git's names) is made whole: its
// locks and temporary files go first, or the making would fail on them.
const std::string& repositoryDirectory(Files& files, const std::string& directory) {
  const std::optional<FileStatus> status = files.examine(directory);
  if (!status) return directory;
  if (status->kind == FileKind::kDirectory && files.examine(joinPath(directory, "HEAD"))) {
    return directory;
  }
  const std::vector<DirectoryEntry> entries =
      status->kind == FileKind::kDirectory ? files.list(directory) : std::vector<DirectoryEntry>{};
  const bool halfMade = std::all_of(entries.begin(), entries.end(),
                                    [](const DirectoryEntry& e) { return madeByGit(e.name); });
  if (status->kind != FileKind::kDirectory || !halfMade) {
    throw Failure(ErrorCode::kPathFileAccessError,
                  FailureContext{directory, "cannot keep the history", 0,
                                 "neither a git repository nor an empty directory"});
  }
  for (const DirectoryEntry& entry : entries) {
    const std::string_view name = entry.name;
    if (name.ends_with(".lock") || name.find("_git2_") != std::string_view::npos) {
      files.deleteFile(joinPath(directory, entry.name));
    }
  }
  return directory;
}

}  // namespace

void History::Commits::noteFound(const std::string& path, const std::optional<ObjectId>& recorded,
                                 const std::optional<ObjectId>& old) {
  if (old == recorded) return;
  found.set(path, old);
  foundLines += path + (old ? ": as found\n" : ": not there\n");
  ++foundCount;
}

std::optional<std::string> historyArea(Files& files, const std::string& directory,
                                       const std::string& startDirectory) {
  const std::string file = joinPath(directory, kAreaFileName);
  if (!files.examine(file)) return std::nullopt;
  const FileImage image = files.readFoundImage(file);
  std::string_view text = image.bytes;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::string area(text);
  if (startDirectory != area && pathBelow(area, startDirectory) == startDirectory) {
    throw Failure(ErrorCode::kPathNotFound,
                  FailureContext{directory, "keeps the catalogues of " + area, 0,
                                 "this run starts outside it, in " + startDirectory});
  }
  return area;
}

History::History(Files files, const HistoryRun& run)
    : files_(std::move(files)),
      run_(run),
      repository_(repositoryDirectory(files_, run.directory), true, run.faults) {
  takeLock();
  // What a killed run left while git's files were written: in the middle of
  // a run (its journal is there) or of the first one (no commit yet).
  if (files_.examine(joinPath(run_.directory, kJournalFileName)) || !repository_.head()) {
    cleanLeftovers();
  }
  repository_.nameBranch();
  if (std::optional<std::string> area = historyArea(files_, run_.directory, run_.startDirectory)) {
    area_ = std::move(*area);
  } else {
    // The first run names the area: the directory it starts in.
    area_ = run_.startDirectory;
    StagedFile staged = files_.stage(joinPath(run_.directory, kAreaFileName));
    staged.write(area_ + "\n");
    staged.commit();
  }
  // git shows a catalogue's changes as text, whatever bytes it holds (a
  // byte 0 would make it "binary"), and never converts its line ends.
  const std::string info = joinPath(run_.directory, "info");
  if (files_.examine(info) && !files_.examine(joinPath(info, "attributes"))) {
    StagedFile attributes = files_.stage(joinPath(info, "attributes"));
    attributes.write("* -text diff\n");
    attributes.commit();
  }
  recover();
  head_ = repository_.head();
  if (head_) headTree_ = repository_.treeOf(*head_);
  commits_.emplace(repository_, headTree_);
  journal_.emplace(files_, joinPath(run_.directory, kJournalFileName),
                   JournalHeader{run_.heading.run, run_.heading.started, run_.heading.command});
}

void History::takeLock() {
  try {
    lock_.emplace(files_.lockDirectory(run_.directory, true));
  } catch (const Failure& failure) {
    const int error = failure.context().error;
    if (error != EWOULDBLOCK && error != EAGAIN) throw;
    // The run that holds it names itself in its journal.
    std::string holder = "another run";
    try {
      const auto journal = Journal::read(files_, joinPath(run_.directory, kJournalFileName));
      if (journal) {
        const JournalHeader& header = journal->header;
        holder = "the run of " + header.started + " (" + header.run + ": " + header.command + ")";
      }
    } catch (const Failure&) {
    }
    throw Failure(ErrorCode::kPermissionDenied,
                  FailureContext{run_.directory, "is in use by " + holder, 0,
                                 "nothing was changed; try again once it has ended"});
  }
}

std::string History::pathOf(const std::string& absolute) const {
  return pathBelow(area_, absolute);
}

void History::recover() {
  const std::string path = joinPath(run_.directory, kJournalFileName);
  const std::optional<ReadJournal> journal = Journal::read(files_, path);
  if (!journal) {
    // A journal cut short before its header was whole: no replacement waited for it.
    if (files_.examine(path)) files_.deleteFile(path);
    return;
  }
  const std::optional<ObjectId> head = repository_.head();
  const bool made = head && repository_.messageOf(*head).find(
                                RunRecord::runLine(journal->header.run)) != std::string::npos;
  if (!made) {
    const std::optional<ObjectId> headTree =
        head ? std::optional<ObjectId>(repository_.treeOf(*head)) : std::nullopt;
    head_ = head;
    Commits commits(repository_, headTree);
    for (const JournalRecord& record : journal->records) {
      commits.noteFound(record.path, repository_.blobAt(headTree, record.path), record.old);
      bool lost = false;
      const std::optional<ObjectId> final = settle(record, lost);
      commits.after.set(record.path, final);
      const bool stopped = final == record.old && record.old != record.now;
      if (lost) {
        commits.record.area(record.path,
                            "replaced, then changed by another hand before this commit was "
                            "made: what it holds now is kept as found by the next run");
      } else if (stopped) {
        commits.record.area(record.path, "left as it was: the run stopped before it was replaced");
      } else if (final == record.old) {
        commits.record.unchanged();
      } else {
        commits.record.area(record.path, outcomeOf(record.old, final));
      }
    }
    RunHeading heading;
    heading.run = journal->header.run;
    heading.started = journal->header.started;
    heading.command = journal->header.command;
    heading.directory = area_;
    commit(commits, heading,
           "stopped before its end; this commit was made by the next run, from its journal");
  }
  files_.deleteFile(path);
}

std::optional<ObjectId> History::settle(const JournalRecord& record, bool& lost) {
  const std::optional<ObjectId> final = record.replaced
                                            ? (*record.replaced ? record.now : record.old)
                                            : resolve(record.path, record.old, record.now);
  if (!final || final != record.now || repository_.contains(*final)) return final;
  // The run held its new bytes in memory, and they went with it; they are
  // the catalogue's, unless it was changed again since.
  const std::string absolute = joinPath(area_, record.path);
  if (files_.examine(absolute)) {
    const FileImage image = files_.readFoundImage(absolute);
    if (blobIdOf(image.bytes) == *final) {
      repository_.storePendingBlob(*final, image.bytes);
      return final;
    }
  }
  lost = true;
  return record.old;
}

void History::cleanLeftovers() {
  // libgit2 writes a file under a name with "_git2_" and a random number in
  // it, or beside a lock named after it with ".lock"; the file layer stages
  // a new file under a dot name ending in ".tavlorn-new".
  const auto clean = [this](const std::string& directory) {
    if (!files_.examine(directory)) return;
    for (const DirectoryEntry& entry : files_.list(directory)) {
      const std::string_view name = entry.name;
      if (entry.isDirectory) continue;
      if (name.find("_git2_") != std::string_view::npos || name.ends_with(".lock") ||
          name.ends_with(".tavlorn-new")) {
        files_.deleteFile(joinPath(directory, entry.name));
      }
    }
  };
  const std::string objects = joinPath(run_.directory, "objects");
  clean(run_.directory);
  clean(objects);
  clean(joinPath(objects, "pack"));
  clean(joinPath(joinPath(run_.directory, "refs"), "heads"));
}

void History::writePending(Commits& commits) {
  std::vector<ObjectId> roots;
  for (TreeChain* chain : {&commits.found, &commits.after}) {
    if (const std::optional<ObjectId>& root = chain->root()) roots.push_back(*root);
  }
  repository_.writePending(files_, roots);
}

std::optional<ObjectId> History::resolve(const std::string& path,
                                         const std::optional<ObjectId>& old,
                                         const std::optional<ObjectId>& now) noexcept {
  try {
    const std::string absolute = joinPath(area_, path);
    if (!files_.examine(absolute)) return now ? old : now;
    const FileImage image = files_.readFoundImage(absolute);
    if (now && blobIdOf(image.bytes) == *now) return now;
  } catch (...) {
    // What cannot be read is taken to be what it was: the next run finds it
    // and keeps it as found.
  }
  return old;
}

void History::commit(Commits& commits, const RunHeading& heading, const std::string& status) {
  const bool foundChanged = commits.found.changed();
  // Every tree and new catalogue either commit names is on the disk before it.
  writePending(commits);
  const auto treeOf = [this](const std::optional<ObjectId>& root) {
    if (root) return *root;
    const ObjectId empty = repository_.storePendingTree(treeBytes({}));
    repository_.writePending(files_, {empty});
    return empty;
  };
  std::optional<ObjectId> parent = head_;
  if (foundChanged) {
    parent =
        repository_.commit(treeOf(commits.found.root()), parent,
                           asFoundMessage(heading, commits.foundCount, commits.foundLines), true);
  }
  const ObjectId tree = treeOf(commits.after.root());
  head_ = repository_.commit(tree, parent, commits.record.message(heading, status), true);
  headTree_ = tree;
}

void History::storeBefore(const std::string& path, const std::string_view* old,
                          const std::string_view* now) {
  if (broken_) throw *broken_;
  reached_ = true;
  pending_.reset();
  Pending pending;
  pending.path = pathOf(path);
  pending.recorded = repository_.blobAt(headTree_, pending.path);
  if (old) pending.old = blobIdOf(*old);
  if (now) pending.now = blobIdOf(*now);
  if (pending.old != pending.recorded || pending.old != pending.now) {
    // The old bytes on the disk, and the journal naming them, before
    // anything is replaced, where no commit holds them yet. The new bytes
    // stay in memory: once the catalogue is replaced, it holds them.
    if (old) repository_.storeBlob(*old);
    // The new bytes, where they are no state the repository holds already.
    if (now && pending.now != pending.old && pending.now != pending.recorded) {
      repository_.storePendingBlob(*pending.now, *now);
    }
    journal_->before(pending.path, pending.old, pending.now, pending.old != pending.recorded);
    pending.journaled = true;
    commits_->noteFound(pending.path, pending.recorded, pending.old);
    if (repository_.pendingBytes() > kPendingBytes) writePending(*commits_);
  }
  pending_ = std::move(pending);
}

void History::replaced(const std::string& path, bool done) noexcept {
  if (!pending_ || pending_->path != pathOf(path)) return;
  const Pending pending = std::move(*pending_);
  pending_.reset();
  if (!pending.journaled) return;
  const std::optional<ObjectId> final =
      done ? pending.now : resolve(pending.path, pending.old, pending.now);
  try {
    commits_->after.set(pending.path, final);
    journal_->after(pending.path, final == pending.now);
  } catch (const Failure& failure) {
    if (!broken_) broken_ = failure;
  } catch (...) {
    if (!broken_) broken_ = Failure(ErrorCode::kOutOfMemory);
  }
}

void History::line(const std::string& absolute, std::string_view outcome) {
  reached_ = true;
  if (!commits_) return;
  if (outcome == "unchanged") {
    commits_->record.unchanged();
  } else {
    commits_->record.area(pathOf(absolute), outcome);
  }
}

void History::jobEnded(const CatalogueJob& job, JobResult result) {
  switch (result) {
    case JobResult::kDone: line(job.path(), outcomeName(job.outcome())); break;
    case JobResult::kUploadsLeft:
      line(job.path(), std::string(outcomeName(job.outcome())) + ", new files left for later");
      break;
    case JobResult::kTableFull: line(job.path(), "left as it is: " + job.whyFull()); break;
    case JobResult::kLeftAsItIs:
      line(job.path(),
           "left as it is: " +
               (job.whyLeft().empty() ? std::string("Nothing is present") : job.whyLeft()));
      break;
    case JobResult::kNoCatalogue:
    case JobResult::kFailed: break;
  }
}

void History::jobFailed(const std::string& catalogue, const Failure& failure) {
  line(catalogue, "failed: " + failureWords(failure));
}

void History::jobStopped(const std::string& catalogue, const Failure& failure) {
  jobFailed(catalogue, failure);
}

void History::passedOver(const std::string& directory, const std::string& why) {
  line(directory, "passed over: " + why);
}

void History::notReached(const std::string& catalogue, const std::string& why) {
  line(catalogue, "not reached: " + why);
}

void History::finish(const std::string& status) {
  if (broken_) throw *broken_;
  if (reached_) commit(*commits_, run_.heading, status);
  journal_->remove();
  journal_.reset();
  lock_->release();
  lock_.reset();
}

}  // namespace tavlorn
