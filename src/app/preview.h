// What --diff and --check show of a run that writes nothing: per catalogue,
// the diff (or one line) on standard output and a summary on standard error.
#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "catalogue/job.h"
#include "catalogue/preview_output.h"
#include "platform/byte_sink.h"
#include "screen/diff_printer.h"
#include "tree/walk.h"

namespace tavlorn {

enum class PreviewForm {
  kDiff,   // --diff: a unified diff that patch -p1 and git apply take
  kCheck,  // --check: "<path> would change"
};

// What the jobs leave in `preview`, shown as each job ends. A catalogue that
// cannot be looked at (a failure, a full table) and a directory passed over
// are named as "<path>: cannot check: <why>": with --check on standard
// output, among the catalogues that would change, so that a list read alone
// never looks complete when it is not; on standard error in either form.
class PreviewReport : public WalkObserver {
 public:
  // Writes to the context's output and errors, and a failure's line on its
  // console; paths are shown relative to its start directory, where the
  // patch applies. The summaries count what --add-new and --refill did
  // where `settings` asks for them; a diff on a terminal shows the
  // catalogues' bytes in the code page of `glyphs`.
  PreviewReport(PreviewForm form, const PreviewOutput& preview, const ProgramContext& context,
                const Settings& settings, const Glyphs& glyphs);

  // One catalogue job has ended with `result`.
  void jobEnded(const CatalogueJob& job, JobResult result) override;
  void jobFailed(const std::string& catalogue, const Failure& failure) override;
  // A failure that ends the run is the run's failure report.
  void jobStopped(const std::string&, const Failure&) override {}
  void passedOver(const std::string& directory, const std::string& why) override;
  // A preview stops only where standard output fails; the walk says what it
  // did not reach.
  void notReached(const std::string&, const std::string&) override {}
  // Writes what has to stand after every other diff.
  void finish();
  // Whether any catalogue would change.
  bool anyChange() const { return anyChange_; }
  // The code page of the catalogues whose diffs come next.
  void showIn(const Glyphs& glyphs) { glyphs_ = glyphs; }

 private:
  std::string relative(const std::string& path) const;
  // "<path>: cannot check: <why>": with --check on standard output, and
  // with `onErrors` on standard error.
  void cannotCheck(const std::string& path, const std::string& why, bool onErrors);

  PreviewForm form_;
  const PreviewOutput& preview_;
  std::string startDirectory_;
  ByteSink& output_;
  DiffStyle style_;
  Glyphs glyphs_;
  ByteSink& errors_;
  Console& console_;
  const Settings& settings_;
  bool anyChange_ = false;
  std::vector<std::string> emptyDeletions_;
};

// The label of a path in a diff's file header: "a/" or "b/" and the path,
// quoted as git quotes it where a blank or another special byte would cut it.
std::string diffLabel(std::string_view side, const std::string& path);

}  // namespace tavlorn
