// --undo[=REV]: every catalogue that a run of the history changed put back
// as it was before that run, through the same safe replacement as any run
// (so the backup then holds the state undone). A catalogue that holds
// something else now than that run left in it (an edit by hand, a later
// run) is left as it is, and named.
#pragma once

#include <optional>
#include <string>

#include "catalogue/job.h"
#include "catalogue/restorer.h"
#include "history/repository.h"
#include "tree/walk.h"

namespace tavlorn {

class Undo : public CatalogueRestorer {
 public:
  // The commit `revision` names in `repository`, whose paths start at the
  // directory `area`. A commit with no parent (where the history begins:
  // the catalogues as first found) has nothing before it to put back.
  Undo(Repository& repository, std::string area, const std::string& revision);

  // The commit undone in words: its short name and its subject line.
  std::string undoing() const;

  Restoration restore(const std::string& path, const std::string_view* current) override;

  // Runs the job of `context` (whose restorer is this) on every catalogue
  // the commit changed: with `allDirectories` those at and below the file
  // layer's current directory, else only that directory's own; the file
  // layer is back in that directory at the end. Observed and stopped as
  // `rules` say, as a walk is; the result is the gravest.
  JobResult run(const JobContext& context, const WalkRules& rules, bool allDirectories);

 private:
  struct Change {
    std::string path;
    std::optional<ObjectId> before;
    std::optional<ObjectId> after;
  };

  JobResult runOne(const JobContext& context, const WalkRules& rules, bool allDirectories);

  Repository& repository_;
  std::string area_;
  ObjectId commit_;
  std::optional<ObjectId> before_;
  ObjectId after_;
  Change current_;
};

}  // namespace tavlorn
