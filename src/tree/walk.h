// Tree mode: the catalogue job in every directory that holds a catalogue.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "basic/failure.h"
#include "catalogue/job.h"
#include "catalogue/records.h"

namespace tavlorn {

// What sees each step of a walk as it goes (a run's lines beside the
// screens, the preview's report, the run's summary).
class WalkObserver {
 public:
  virtual ~WalkObserver() = default;
  // A job ended with `result` (never kFailed).
  virtual void jobEnded(const CatalogueJob& job, JobResult result) = 0;
  // The job of the catalogue at `catalogue` failed, and the walk goes on.
  virtual void jobFailed(const std::string& catalogue, const Failure& failure) = 0;
  // The same, when the failure goes on to end the run (the walk does not
  // keep going): only those who tell of the run afterwards need it.
  virtual void jobStopped(const std::string& catalogue, const Failure& failure) = 0;
  // A directory of the tree was passed over: `why` in the words of its line
  // on standard error ("cannot list: Permission denied").
  virtual void passedOver(const std::string& directory, const std::string& why) = 0;
  // The walk stopped (a failure, a full table) before it reached the
  // catalogue at `catalogue`: `why` says where it stopped.
  virtual void notReached(const std::string& catalogue, const std::string& why) = 0;
};

// A walk nobody watches.
class UnwatchedWalk : public WalkObserver {
 public:
  void jobEnded(const CatalogueJob&, JobResult) override {}
  void jobFailed(const std::string&, const Failure&) override {}
  void jobStopped(const std::string&, const Failure&) override {}
  void passedOver(const std::string&, const std::string&) override {}
  void notReached(const std::string&, const std::string&) override {}
};

// Two observers of the same walk, told in turn.
class BothObservers : public WalkObserver {
 public:
  BothObservers(WalkObserver& first, WalkObserver& second) : first_(first), second_(second) {}
  void jobEnded(const CatalogueJob& job, JobResult result) override {
    first_.jobEnded(job, result);
    second_.jobEnded(job, result);
  }
  void jobFailed(const std::string& catalogue, const Failure& failure) override {
    first_.jobFailed(catalogue, failure);
    second_.jobFailed(catalogue, failure);
  }
  void jobStopped(const std::string& catalogue, const Failure& failure) override {
    first_.jobStopped(catalogue, failure);
    second_.jobStopped(catalogue, failure);
  }
  void passedOver(const std::string& directory, const std::string& why) override {
    first_.passedOver(directory, why);
    second_.passedOver(directory, why);
  }
  void notReached(const std::string& catalogue, const std::string& why) override {
    first_.notReached(catalogue, why);
    second_.notReached(catalogue, why);
  }

 private:
  WalkObserver& first_;
  WalkObserver& second_;
};

// How a walk (or the job on one directory) goes.
struct WalkRules {
  // --keep-going: a job that fails, or whose table runs full, leaves its
  // catalogue as it is and the walk goes on: the failure goes to the
  // observer, not on up.
  bool keepGoing = false;
  WalkObserver& observer;
  // Called before each catalogue's job: throws when the run must stop there,
  // between two jobs (a standard output that fails).
  std::function<void()> checkpoint;
  // Called with the path of each catalogue as its job begins (a run that
  // shows each area in its own code page).
  std::function<void(const std::string& catalogue)> entering;
};

// Runs `job` on the file layer's current directory, whose catalogue is at
// `catalogue` (named so when the job fails before it found its own), and
// shows `rules.observer` how it ended. With `rules.keepGoing` a failure
// ends as kFailed; without, it goes on up.
JobResult runObservedJob(CatalogueJob& job, const std::string& catalogue, const WalkRules& rules);

// Lists every files.bbs at and below the current directory into
// filesbbs.dat, runs the catalogue job in each of their directories, comes
// back, deletes the list and reports the entries processed. A full entry
// table ends the walk at that catalogue (the list is left then), unless the
// rules keep going. A directory the listing cannot read is passed over:
// shown where its catalogues would have come, its reason written to the
// context's errors; the walk goes on and ends with kLeftAsItIs, as it does
// when a job left its catalogue as it is. The result is the gravest of all
// (see graverResult). With an output that changes no file the walk writes
// none either: the list stays in memory. A checkpoint that throws ends the
// walk at home, the list deleted; a full table or a failure that ends it
// leaves it where it stands, the list left too.
JobResult walkTree(const JobContext& context, const WalkRules& rules);

// Before the job on the file layer's current directory alone: where the
// directory holds two catalogues (FILES.BBS beside files.bbs) there is no
// one catalogue to take, so it is passed over as the walk passes it over,
// and the result is kLeftAsItIs; else nothing, and the job may run.
std::optional<JobResult> passOverTwoCatalogues(const JobContext& context, const WalkRules& rules);

}  // namespace tavlorn
