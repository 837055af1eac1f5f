#include "tree/walk.h"

#include "catalogue/job.h"
#include "dos/number.h"
#include "platform/find_files.h"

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

}  // namespace

JobResult walkTree(Console& console, Files& files, const Settings& settings, RunTotals& totals) {
  const std::string start = files.currentDirectory();
  console.printText("Create listing...");
  console.printLineEnd();
  writeList(files, findFiles(files.os(), start, "files.bbs"));

  const FileImage list = files.readImage(kListName);
  Text line;
  for (std::size_t offset = 0; offset < list.end;) {
    offset = readImageLine(list, offset, line);
    if (line.size() < kNameWithSeparator) continue;
    std::string directory = line.substr(0, line.size() - kNameWithSeparator);
    if (directory.empty()) directory = "/";
    files.changeDirectory(directory);
    CatalogueJob job(console, files, settings, totals, directory);
    if (job.run() == JobResult::kTableFull) return JobResult::kTableFull;
  }
  // Always home again, where the list lies, whatever the listed paths share.
  files.changeDirectory(start);
  files.deleteFile(kListName);
  console.printText("Processed:");
  console.printText(numberText(std::int64_t{totals.processedCount}));
  console.printText("files");
  console.printLineEnd();
  return JobResult::kDone;
}

}  // namespace tavlorn
