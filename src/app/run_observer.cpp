#include "app/run_observer.h"

#include "app/failure_report.h"
#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

std::string capacityHint() {
  return "--max-entries=N raises the capacity (up to " + std::to_string(kMostEntries) + ")";
}

void RunObserver::jobEnded(const CatalogueJob& job, JobResult result) {
  const std::string path = pathBelow(startDirectory_, job.path());
  if (result == JobResult::kTableFull) {
    errors_.write(errorLine(path + ": " + job.whyFull() + ", left as it is; " + capacityHint()));
  } else if (result == JobResult::kLeftAsItIs) {
    // The screen says so too, but a cron line that drops the log mails only
    // this; an undo's own reason stands nowhere else.
    errors_.write(errorLine(
        path + ": " + (job.whyLeft().empty() ? std::string(kNothingPresent) : job.whyLeft())));
  }
}

void RunObserver::jobFailed(const std::string&, const Failure& failure) {
  showFailure(console_, failure);
  errors_.write(reasonLine(failure));
}

}  // namespace tavlorn
