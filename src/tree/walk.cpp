#include "tree/walk.h"

#include "basic/failure.h"
#include "catalogue/catalogue_names.h"
#include "files/file_errors.h"
#include "files/line_reader.h"
#include "tree/walk_screen.h"

namespace tavlorn {

namespace {

constexpr const char* kListName = "filesbbs.dat";
// A listed path ends in a separator and the nine characters of the name.
constexpr std::size_t kNameWithSeparator = 10;

void writeListFile(Files& files, const FoundFiles& found) {
  std::string list;
  for (const std::string& path : found.paths) list.append(path).append("\r\n");
  OutputFile output = files.create(kListName);
  output.write(list);
  output.close();
}

// Shows the directories the listing passed over (it could not read them, or
// they hold two catalogues) whose catalogues would have come before list
// line `before`, and writes each one's reason to standard error, naming it
// from the start directory.
class PassedOver {
 public:
  PassedOver(WalkScreen& screen, ByteSink& errors,
             const std::vector<FoundFiles::PassedOver>& directories, WalkObserver& observer,
             std::string start)
      : screen_(screen),
        errors_(errors),
        directories_(directories),
        observer_(observer),
        start_(std::move(start)) {}

  void showUpTo(std::size_t before) {
    for (; next_ < directories_.size() && directories_[next_].before <= before; ++next_) {
      const FoundFiles::PassedOver& directory = directories_[next_];
      // The screen first, so that the reason follows its line.
      screen_.passedOver(directory.directory);
      const std::string why = whyPassedOver(directory);
      errors_.write(errorLine(pathFromStart(start_, directory.directory) + ": " + why));
      observer_.passedOver(directory.directory, why);
    }
  }
  bool any() const { return !directories_.empty(); }

 private:
  WalkScreen& screen_;
  ByteSink& errors_;
  const std::vector<FoundFiles::PassedOver>& directories_;
  WalkObserver& observer_;
  std::string start_;
  std::size_t next_ = 0;
};

// The lines the walk goes through: those of filesbbs.dat as it reads them
// back where it wrote the list, else the found paths themselves. Read back,
// they are views into the file's image, so that a tree of 100,000 areas holds
// its paths once beside that image, not twice.
class ListedLines {
 public:
  ListedLines(Files& files, const FoundFiles& found, bool readBack) : found_(found) {
    if (readBack) image_ = files.readImage(kListName);
    readBack_ = readBack;
  }
  std::size_t size() const { return readBack_ ? image_.lineCount() : found_.paths.size(); }
  std::string_view operator[](std::size_t index) {
    return readBack_ ? imageLine(image_, index, scratch_) : std::string_view(found_.paths[index]);
  }

 private:
  const FoundFiles& found_;
  bool readBack_ = false;
  FileImage image_;
  std::string scratch_;
};

// Tells of the areas a walk that stops never reached: each one to the
// observer, and in the words of one line for standard error, with their
// count and the first, so that a mail of standard error says how much was
// not done.
class NotReached {
 public:
  NotReached(ListedLines& lines, const WalkRules& rules, std::string start)
      : lines_(lines), rules_(rules), start_(std::move(start)) {}

  // The walk stops at list line `at` (its job ended it), or `before` it (it
  // never began): the areas from the next one on, or from it, were not
  // reached. The words of the line, empty when there were none.
  std::string stoppedAt(std::size_t at) { return tell(at + 1, "the walk stopped at " + shown(at)); }
  std::string stoppedBefore(std::size_t at) {
    return tell(at, "the walk stopped before " + shown(at));
  }

 private:
  std::string shown(std::size_t index) { return pathBelow(start_, std::string(lines_[index])); }

  std::string tell(std::size_t from, const std::string& why) {
    std::size_t count = 0;
    std::string first;
    for (std::size_t index = from; index < lines_.size(); ++index) {
      const std::string line(lines_[index]);
      if (line.size() < kNameWithSeparator) continue;
      if (count++ == 0) first = pathBelow(start_, line);
      rules_.observer.notReached(line, why);
    }
    if (count == 0) return {};
    return why + ": " + std::to_string(count) +
           (count == 1 ? " area not reached: " : " areas not reached, the first ") + first;
  }

  ListedLines& lines_;
  const WalkRules& rules_;
  std::string start_;
};

// The walk over the listed catalogues, in the steps that show where it ends:
// at home after the last job, or where a job stopped it.
class TreeWalk {
 public:
  // Lists the tree, and writes the list where the walk changes files.
  TreeWalk(const JobContext& context, const WalkRules& rules)
      : context_(context),
        rules_(rules),
        files_(context.files),
        screen_(context.console),
        start_(files_.currentDirectory()),
        found_(listTree()),
        writesList_(context.output.changesFiles()),
        lines_(files_, found_, writeList()),
        passedOver_(screen_, context.errors, found_.passedOver, rules.observer, start_),
        notReached_(lines_, rules, start_),
        walked_(passedOver_.any() ? JobResult::kLeftAsItIs : JobResult::kDone) {}

  std::size_t size() const { return lines_.size(); }

  // The job of list line `listed`; false when the walk stops there (a full
  // table it does not go on after), in that catalogue's directory with the
  // list left. A failure that stops it goes on up from there too.
  bool runJobAt(std::size_t listed) {
    const std::string line(lines_[listed]);
    passedOver_.showUpTo(listed);
    if (line.size() < kNameWithSeparator) return true;
    checkpointOrHome(listed);
    const JobResult result = enterAndRun(listed, line);
    if (result == JobResult::kTableFull && !rules_.keepGoing) {
      // After the job's own line, which says why.
      if (const std::string undone = stoppedAt(listed); !undone.empty()) {
        context_.errors.write(errorLine(undone));
      }
      return false;
    }
    walked_ = graverResult(walked_, result);
    return true;
  }

  // After the last job: the directories passed over after it shown, then
  // home again with the list deleted.
  JobResult endAtHome() {
    passedOver_.showUpTo(found_.paths.size());
    comeHome();
    screen_.reportProcessed(context_.totals.processedCount);
    return walked_;
  }

 private:
  FoundFiles listTree() {
    screen_.startListing();
    return files_.findAll("files.bbs");
  }

  // A walk that changes no file keeps the list in memory; true when it is written.
  bool writeList() {
    if (writesList_) writeListFile(files_, found_);
    return writesList_;
  }

  // Always home again, where the list lies, whatever the listed paths share.
  void comeHome() {
    files_.changeDirectory(start_);
    if (writesList_) files_.deleteFile(kListName);
  }

  // Where the walk stops at list line `listed` without coming home: the
  // directories passed over are named all the same, and what it never
  // reached is told, in the words returned for a line.
  std::string stoppedAt(std::size_t listed) {
    passedOver_.showUpTo(found_.paths.size());
    return notReached_.stoppedAt(listed);
  }

  // A checkpoint that stops the walk before list line `listed` stops it at
  // home; what it never reached follows the failure's reason.
  void checkpointOrHome(std::size_t listed) {
    if (!rules_.checkpoint) return;
    try {
      rules_.checkpoint();
    } catch (Failure& failure) {
      failure.leftUndone(stopHomeBefore(listed));
      throw;
    } catch (...) {
      if (const std::string undone = stopHomeBefore(listed); !undone.empty()) {
        context_.errors.write(errorLine(undone));
      }
      throw;
    }
  }

  // The words of what a walk stopped before list line `listed` never
  // reached, once it is home.
  std::string stopHomeBefore(std::size_t listed) {
    passedOver_.showUpTo(found_.paths.size());
    std::string undone = notReached_.stoppedBefore(listed);
    comeHome();
    return undone;
  }

  // Enters the directory of list line `line` and runs its job there.
  JobResult enterAndRun(std::size_t listed, const std::string& line) {
    if (rules_.entering) rules_.entering(line);
    std::string directory = line.substr(0, line.size() - kNameWithSeparator);
    if (directory.empty()) directory = "/";
    CatalogueJob job(context_, directory);
    bool entered = false;
    try {
      // Where the list read back is what was listed, the directory is entered
      // as the listing spelt it, without looking each part of it up again.
      if (listed < found_.paths.size() && line == found_.paths[listed]) {
        files_.enter(directory);
      } else {
        files_.changeDirectory(directory);
      }
      entered = true;
      return runObservedJob(job, line, rules_);
    } catch (Failure& failure) {
      // A directory that cannot be entered, or an observer that could not
      // take in how a job ended, fails that job.
      if (!entered) placeInArea(failure, line, directory, start_);
      if (!rules_.keepGoing) {
        // A job's own failure was told already.
        if (!entered) rules_.observer.jobStopped(line, failure);
        // Told after the failure's reason: first what went wrong, then what
        // was left undone for it.
        failure.leftUndone(stoppedAt(listed));
        throw;
      }
      rules_.observer.jobFailed(line, failure);
      return JobResult::kFailed;
    }
  }

  const JobContext& context_;
  const WalkRules& rules_;
  Files& files_;
  WalkScreen screen_;
  const std::string start_;
  const FoundFiles found_;
  const bool writesList_;
  ListedLines lines_;
  PassedOver passedOver_;
  NotReached notReached_;
  JobResult walked_;
};

// The job's result; kFailed for a failure the walk goes on after, which the
// observer is told of. Any other failure goes on up, told as a stop.
JobResult resultOrFailure(CatalogueJob& job, const std::string& catalogue, const WalkRules& rules) {
  try {
    return job.run();
  } catch (Failure& failure) {
    const std::string& failed = job.path().empty() ? catalogue : job.path();
    placeInArea(failure, failed, directoryOf(failed), std::string(job.startDirectory()));
    if (!rules.keepGoing) {
      rules.observer.jobStopped(failed, failure);
      throw;
    }
    rules.observer.jobFailed(failed, failure);
    return JobResult::kFailed;
  }
}

}  // namespace

JobResult runObservedJob(CatalogueJob& job, const std::string& catalogue, const WalkRules& rules) {
  const JobResult result = resultOrFailure(job, catalogue, rules);
  if (result != JobResult::kFailed) rules.observer.jobEnded(job, result);
  return result;
}

JobResult walkTree(const JobContext& context, const WalkRules& rules) {
  TreeWalk walk(context, rules);
  // Three ways out: at home after the last job; where it stands, the list
  // left, at a full table or a job's failure that ends the walk; at home
  // again when a checkpoint stops it between two jobs.
  for (std::size_t listed = 0; listed < walk.size(); ++listed) {
    if (!walk.runJobAt(listed)) return JobResult::kTableFull;
  }
  return walk.endAtHome();
}

std::optional<JobResult> passOverTwoCatalogues(const JobContext& context, const WalkRules& rules) {
  Files& files = context.files;
  std::optional<FoundFiles::PassedOver> several = files.severalHere("files.bbs");
  if (!several) return std::nullopt;
  WalkScreen screen(context.console);
  const std::vector<FoundFiles::PassedOver> here = {std::move(*several)};
  PassedOver(screen, context.errors, here, rules.observer, std::string(context.startDirectory))
      .showUpTo(0);
  return JobResult::kLeftAsItIs;
}

}  // namespace tavlorn
