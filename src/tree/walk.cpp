#include "tree/walk.h"

#include "basic/failure.h"
#include "files/file_errors.h"
#include "files/line_reader.h"
#include "tree/walk_screen.h"

namespace tavlorn {

namespace {

constexpr const char* kListName = "filesbbs.dat";
// A listed path ends in a separator and the nine characters of the name.
constexpr std::size_t kNameWithSeparator = 10;

void writeList(Files& files, const FoundFiles& found) {
  std::string list;
  for (const std::string& path : found.paths) list.append(path).append("\r\n");
  OutputFile output = files.create(kListName);
  output.write(list);
  output.close();
}

// Shows the directories the listing could not read whose catalogues would
// have come before list line `before`, and writes each one's reason to
// standard error.
class PassedOver {
 public:
  PassedOver(WalkScreen& screen, ByteSink& errors,
             const std::vector<FoundFiles::PassedOver>& directories, WalkObserver* observer)
      : screen_(screen), errors_(errors), directories_(directories), observer_(observer) {}

  void showUpTo(std::size_t before) {
    for (; next_ < directories_.size() && directories_[next_].before <= before; ++next_) {
      const FoundFiles::PassedOver& directory = directories_[next_];
      // The screen first, so that the reason follows its line.
      screen_.passedOver(directory.directory);
      errors_.write(failedCallLine(FileOperation::kList, directory.directory, directory.reason));
      if (observer_) {
        observer_->passedOver(directory.directory,
                              failedCallText(FileOperation::kList, directory.reason));
      }
    }
  }
  bool any() const { return !directories_.empty(); }

 private:
  WalkScreen& screen_;
  ByteSink& errors_;
  const std::vector<FoundFiles::PassedOver>& directories_;
  WalkObserver* observer_;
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

}  // namespace

JobResult runObservedJob(CatalogueJob& job, const std::string& catalogue, const WalkRules& rules) {
  JobResult result;
  try {
    result = job.run();
  } catch (const Failure& failure) {
    const std::string& failed = job.path().empty() ? catalogue : job.path();
    if (!rules.keepGoing) {
      if (rules.observer) rules.observer->jobStopped(failed, failure);
      throw;
    }
    if (rules.observer) rules.observer->jobFailed(failed, failure);
    return JobResult::kFailed;
  }
  if (rules.observer) rules.observer->jobEnded(job, result);
  return result;
}

JobResult walkTree(const JobContext& context, const WalkRules& rules) {
  Files& files = context.files;
  WalkScreen screen(context.console);
  const std::string start = files.currentDirectory();
  screen.startListing();
  const FoundFiles found = files.findAll("files.bbs");
  // A walk that changes no file keeps the list in memory.
  const bool writesList = context.output.changesFiles();
  if (writesList) writeList(files, found);
  ListedLines lines(files, found, writesList);
  const auto comeHome = [&] {
    // Always home again, where the list lies, whatever the listed paths share.
    files.changeDirectory(start);
    if (writesList) files.deleteFile(kListName);
  };
  PassedOver passedOver(screen, context.errors, found.passedOver, rules.observer);
  JobResult walked = passedOver.any() ? JobResult::kLeftAsItIs : JobResult::kDone;

  for (std::size_t listed = 0; listed < lines.size(); ++listed) {
    const std::string line(lines[listed]);
    passedOver.showUpTo(listed);
    if (line.size() < kNameWithSeparator) continue;
    if (rules.checkpoint) {
      try {
        rules.checkpoint();
      } catch (...) {
        comeHome();
        throw;
      }
    }
    std::string directory = line.substr(0, line.size() - kNameWithSeparator);
    if (directory.empty()) directory = "/";
    CatalogueJob job(context, directory);
    JobResult result;
    bool entered = false;
    try {
      // Where the list read back is what was listed, the directory is entered
      // as the listing spelt it, without looking each part of it up again.
      if (listed < found.paths.size() && line == found.paths[listed]) {
        files.enter(directory);
      } else {
        files.changeDirectory(directory);
      }
      entered = true;
      result = runObservedJob(job, line, rules);
    } catch (const Failure& failure) {
      // Only a directory that cannot be entered comes here with keepGoing.
      if (!rules.keepGoing) {
        // A job's own failure was told already.
        if (rules.observer && !entered) rules.observer->jobStopped(line, failure);
        throw;
      }
      if (rules.observer) rules.observer->jobFailed(line, failure);
      result = JobResult::kFailed;
    }
    if (result == JobResult::kTableFull && !rules.keepGoing) return JobResult::kTableFull;
    walked = graverResult(walked, result);
  }
  passedOver.showUpTo(found.paths.size());
  comeHome();
  screen.reportProcessed(context.totals.processedCount);
  return walked;
}

}  // namespace tavlorn
