#include "history/run_record.h"

namespace tavlorn {

namespace {

void count(std::string& text, std::int64_t number, std::string_view what) {
  if (number == 0) return;
  if (!text.empty()) text += ", ";
  text += std::to_string(number) + " " + std::string(what);
}

// The command line cut for a subject line.
std::string shortCommand(std::string_view command) {
  constexpr std::size_t kMost = 48;
  if (command.size() <= kMost) return std::string(command);
  return std::string(command.substr(0, kMost - 3)) + "...";
}

}  // namespace

void RunRecord::area(std::string_view path, std::string_view outcome) {
  lines_.append(path).append(": ").append(outcome).append("\n");
  if (outcome == "changed") {
    ++changed_;
  } else if (outcome == "made anew") {
    ++madeAnew_;
  } else if (outcome == "deleted") {
    ++deleted_;
  } else if (outcome.starts_with("failed")) {
    ++failed_;
  } else {
    ++left_;
  }
}

std::string RunRecord::runLine(std::string_view run) {
  return "Run: " + std::string(run) + "\n";
}

std::string RunRecord::message(const RunHeading& heading, std::string_view status) const {
  std::string counts;
  count(counts, changed_, "changed");
  count(counts, madeAnew_, "made anew");
  count(counts, deleted_, "deleted");
  count(counts, failed_, "failed");
  count(counts, left_, "left as they are");
  count(counts, unchanged_, "unchanged");
  if (counts.empty()) counts = "no catalogue";
  std::string text =
      heading.undoing.empty() ? shortCommand(heading.command) : "Undo of " + heading.undoing;
  text += ": " + counts + "\n\n";
  text += "Started: " + heading.started + "\n";
  text += "Command: " + heading.command + "\n";
  text += "Directory: " + heading.directory + "\n";
  text += "Status: " + std::string(status) + "\n";
  text += runLine(heading.run);
  if (!lines_.empty() || unchanged_ > 0) text += "\n" + lines_;
  if (unchanged_ > 0) text += std::to_string(unchanged_) + " catalogues unchanged\n";
  return text;
}

std::string asFoundMessage(const RunHeading& heading, std::int64_t count, std::string_view lines) {
  std::string text = "As found before the run of " + heading.started + ": " +
                     std::to_string(count) + (count == 1 ? " catalogue" : " catalogues") + "\n\n";
  text +=
      "What these catalogues held when the run began, where the history\n"
      "held something else or nothing (the first run, or an edit since).\n\n";
  text += lines;
  return text;
}

}  // namespace tavlorn
