// --summary=FILE: one JSON document for the whole run, real or preview: what
// happened to each catalogue and with what counts, and how the run ended.
// The file is replaced in one safe step at the end, also when the run fails
// or stops: it then tells as far as the run got.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "files/files.h"
#include "screen/glyphs.h"
#include "survey/json_writer.h"
#include "survey/text_forms.h"
#include "tree/walk.h"

namespace tavlorn {

class RunSummary : public WalkObserver {
 public:
  // Begins the file `name` (from `startDirectory`) at once, so that a
  // summary that cannot be written fails before any catalogue is touched.
  // `preview`: the run writes no catalogue; `start`: nanoseconds since the
  // epoch; `glyphs`: the code page of the catalogues' bytes.
  RunSummary(SystemCalls& os, const std::string& startDirectory, std::string_view name,
             bool preview, std::int64_t start, const Glyphs& glyphs);

  void jobEnded(const CatalogueJob& job, JobResult result) override;
  void jobFailed(const std::string& catalogue, const Failure& failure) override;
  void jobStopped(const std::string& catalogue, const Failure& failure) override;
  void passedOver(const std::string& directory, const std::string& why) override;
  void notReached(const std::string& catalogue, const std::string& why) override;

  // The run ended with `status`, and `reason` (the reason line, or empty)
  // said why it failed: the summary is completed and put in place. A write
  // that failed on the way fails here.
  void finish(ExitStatus status, std::string_view reason, std::int64_t end);

 private:
  // One catalogue's record; `counts` null for a directory passed over.
  void record(const std::string& path, std::string_view result, const JobCounts* counts,
              std::string_view reason, const std::vector<UploadStory>& uploads);
  std::string relative(const std::string& path) const;
  // A text from the file system, or one holding such (a reason), as a JSON string.
  void fileSystemText(std::string_view text);
  // What the writer has made so far goes to the file, unless a write failed
  // before.
  void writeOut();

  Files files_;
  std::string startDirectory_;
  StagedFile file_;
  std::int64_t start_;
  TextForms forms_;
  std::string pending_;
  JsonWriter json_{pending_};
  std::optional<Failure> failed_;  // the first write that failed
};

}  // namespace tavlorn
