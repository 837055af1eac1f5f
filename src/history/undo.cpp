#include "history/undo.h"

#include "basic/failure.h"
#include "basic/text.h"
#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

Undo::Undo(Repository& repository, std::string area, const std::string& revision)
    : repository_(repository),
      area_(std::move(area)),
      commit_(repository.commitNamed(revision)),
      after_(repository.treeOf(commit_)) {
  const std::optional<ObjectId> parent = repository_.firstParentOf(commit_);
  if (!parent) {
    throw Failure(ErrorCode::kIllegalFunctionCall,
                  FailureContext{"--undo=" + revision,
                                 "names where the history begins (the catalogues as first found)",
                                 0, "nothing comes before it to put back"});
  }
  before_ = repository_.treeOf(*parent);
}

std::string Undo::undoing() const {
  std::string subject = repository_.messageOf(commit_);
  subject = subject.substr(0, subject.find('\n'));
  constexpr std::size_t kMost = 40;
  if (subject.size() > kMost) subject = subject.substr(0, kMost - 3) + "...";
  return commit_.hex().substr(0, 7) + " (" + subject + ")";
}

Restoration Undo::restore(const std::string&, const std::string_view* current) {
  Restoration restoration;
  const std::optional<ObjectId> now =
      current ? std::optional<ObjectId>(blobIdOf(*current)) : std::nullopt;
  if (now != current_.after) {
    restoration.why = "changed since " + commit_.hex().substr(0, 7) +
                      ", left as it is; undo the later runs first";
    return restoration;
  }
  if (current_.before) {
    restoration.kind = Restoration::Kind::kWrite;
    restoration.bytes = repository_.blobBytes(*current_.before);
  } else {
    restoration.kind = Restoration::Kind::kRemove;
  }
  return restoration;
}

JobResult Undo::run(const JobContext& context, const WalkRules& rules, bool allDirectories) {
  Files& files = context.files;
  const std::string start = files.currentDirectory();
  std::string scope = start == area_ ? std::string() : pathBelow(area_, start);
  JobResult walked = JobResult::kDone;
  bool any = false;
  try {
    repository_.visitChanges(
        before_, after_,
        [&](const std::string& path, const std::optional<ObjectId>& before,
            const std::optional<ObjectId>& after) {
          const std::size_t slash = path.rfind('/');
          const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash);
          const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
          // Only catalogues are put back.
          if (!equalIgnoringCase(name, "files.bbs")) return;
          const bool inScope = allDirectories ? scope.empty() || directory == scope ||
                                                    directory.starts_with(scope + "/")
                                              : directory == scope;
          if (!inScope) return;
          current_ = {path, before, after};
          any = true;
          walked = graverResult(walked, runOne(context, rules, allDirectories));
        });
  } catch (...) {
    files.changeDirectory(start);
    throw;
  }
  files.changeDirectory(start);
  if (!any) {
    context.errors.write(errorLine(undoing() + " changed no catalogue " +
                                   (allDirectories ? "here or below" : "here") +
                                   ": nothing to undo"));
  }
  return walked;
}

JobResult Undo::runOne(const JobContext& context, const WalkRules& rules, bool allDirectories) {
  Files& files = context.files;
  if (rules.checkpoint) rules.checkpoint();
  const std::string catalogue = joinPath(area_, current_.path);
  const std::string directory = directoryOf(catalogue);
  CatalogueJob job(context, allDirectories ? directory : std::string());
  try {
    files.changeDirectory(directory);
  } catch (const Failure& failure) {
    if (!rules.keepGoing) {
      rules.observer.jobStopped(catalogue, failure);
      throw;
    }
    rules.observer.jobFailed(catalogue, failure);
    return JobResult::kFailed;
  }
  return runObservedJob(job, catalogue, rules);
}

}  // namespace tavlorn
