#include "tree/walk.h"

#include "catalogue/job.h"
#include "basic/number.h"
#include "files/file_errors.h"
#include "files/find_files.h"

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
  PassedOver(Console& console, ByteSink& errors, SystemCalls& os,
             const std::vector<FoundFiles::PassedOver>& directories, WalkPreview* preview)
      : console_(console), errors_(errors), os_(os), directories_(directories), preview_(preview) {}

  void showUpTo(std::size_t before) {
    for (; next_ < directories_.size() && directories_[next_].before <= before; ++next_) {
      const FoundFiles::PassedOver& directory = directories_[next_];
      console_.setColour(12);
      console_.printText("Passed over: ");
      console_.printFileSystemText(directory.directory);
      console_.printLineEnd();
      console_.setColour(7);
      // The screen first, so that the reason follows its line.
      console_.flush();
      errors_.write(
          failedCallLine(os_, FileOperation::kList, directory.error, directory.directory));
      if (preview_) preview_->passedOver(directory.directory);
    }
  }
  bool any() const { return !directories_.empty(); }

 private:
  Console& console_;
  ByteSink& errors_;
  SystemCalls& os_;
  const std::vector<FoundFiles::PassedOver>& directories_;
  WalkPreview* preview_;
  std::size_t next_ = 0;
};

// The list's lines as the walk reads them back from filesbbs.dat.
std::vector<Text> listedLines(Files& files) {
  const FileImage list = files.readImage(kListName);
  std::vector<Text> lines;
  for (std::size_t offset = 0; offset < list.end;) {
    lines.emplace_back();
    offset = readImageLine(list, offset, lines.back());
  }
  return lines;
}

}  // namespace

JobResult walkTree(Console& console, Files& files, const Settings& settings, RunTotals& totals,
                   ByteSink& errors, WalkPreview* preview) {
  const std::string start = files.currentDirectory();
  console.printText("Create listing...");
  console.printLineEnd();
  const FoundFiles found = findFiles(files.os(), start, "files.bbs");
  // A preview keeps the list in memory: it writes no file at all.
  std::vector<Text> lines = found.paths;
  if (!preview) {
    writeList(files, found);
    lines = listedLines(files);
  }
  PassedOver passedOver(console, errors, files.os(), found.passedOver, preview);
  bool leftAsItIs = passedOver.any();

  for (std::size_t listed = 0; listed < lines.size(); ++listed) {
    const Text& line = lines[listed];
    passedOver.showUpTo(listed);
    if (line.size() < kNameWithSeparator) continue;
    std::string directory = line.substr(0, line.size() - kNameWithSeparator);
    if (directory.empty()) directory = "/";
    files.changeDirectory(directory);
    CatalogueJob job(console, files, settings, totals, errors, directory,
                     preview ? JobMode::kPreview : JobMode::kRewrite);
    const JobResult result = job.run();
    if (preview) preview->jobEnded(job, result);
    if (result == JobResult::kTableFull) return JobResult::kTableFull;
    if (result == JobResult::kLeftAsItIs) leftAsItIs = true;
  }
  passedOver.showUpTo(found.paths.size());
  // Always home again, where the list lies, whatever the listed paths share.
  files.changeDirectory(start);
  if (!preview) files.deleteFile(kListName);
  console.printText("Processed:");
  console.printText(numberText(std::int64_t{totals.processedCount}));
  console.printText("files");
  console.printLineEnd();
  return leftAsItIs ? JobResult::kLeftAsItIs : JobResult::kDone;
}

}  // namespace tavlorn
