// What a real run says of its jobs beside their own screens.
#pragma once

#include <string>

#include "catalogue/job.h"
#include "platform/byte_sink.h"
#include "screen/console.h"
#include "tree/walk.h"

namespace tavlorn {

// A full table: one line on standard error that says how to raise the
// capacity; a catalogue /E left as it is: one line that says so. A job that failed while the run
// goes on (--keep-going): its failure line on the console and its reason line on standard error, as
// a failure that ends the run has them. Paths are named from `startDirectory`.
class RunObserver : public WalkObserver {
 public:
  RunObserver(Console& console, std::string startDirectory, ByteSink& errors)
      : console_(console), startDirectory_(std::move(startDirectory)), errors_(errors) {}

  void jobEnded(const CatalogueJob& job, JobResult result) override;
  void jobFailed(const std::string& catalogue, const Failure& failure) override;
  // A failure that ends the run is the run's failure report.
  void jobStopped(const std::string&, const Failure&) override {}
  // The walk has shown it and written its reason already.
  void passedOver(const std::string&, const std::string&) override {}
  // The walk has written how many were not.
  void notReached(const std::string&, const std::string&) override {}

 private:
  Console& console_;
  std::string startDirectory_;
  ByteSink& errors_;
};

// How to raise the capacity, for the line of a full table.
std::string capacityHint();

// The words of the line on standard error for a catalogue /E left as it is.
inline constexpr char kNothingPresent[] = "Nothing is present: FILES.BBS left as it is.";

}  // namespace tavlorn
