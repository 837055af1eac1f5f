#include "app/summary.h"

#include <cstdio>

#include "app/failure_report.h"
#include "files/file_errors.h"
#include "survey/iso_time.h"

namespace tavlorn {

namespace {

// The words of a reason line, without the program's name and the line end.
std::string_view reasonWords(std::string_view line) {
  if (line.starts_with(kErrorLinePrefix)) line.remove_prefix(sizeof kErrorLinePrefix - 1);
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

std::string_view outcomeName(JobOutcome outcome) {
  switch (outcome) {
    case JobOutcome::kChanged: return "changed";
    case JobOutcome::kUnchanged: return "unchanged";
    case JobOutcome::kMadeAnew: return "made anew";
    case JobOutcome::kDeleted: return "deleted";
  }
  return "changed";
}

}  // namespace

RunSummary::RunSummary(SystemCalls& os, const std::string& startDirectory, std::string_view name,
                       bool preview, std::int64_t start, const Glyphs& glyphs)
    : files_(os, startDirectory),
      startDirectory_(startDirectory),
      file_(files_.stage(name)),
      start_(start),
      forms_(glyphs) {
  file_.write("{\"format\":\"tavlorn-summary\",\"version\":1,\"codepage\":" +
              std::to_string(glyphs.number()) + ",\"preview\":" + (preview ? "true" : "false") +
              ",\"start\":\"" + isoTime(start) + "\",\"catalogues\":[");
}

std::string RunSummary::relative(const std::string& path) const {
  return pathBelow(startDirectory_, path);
}

std::string RunSummary::jsonText(std::string_view text) const {
  std::string json;
  forms_.appendJsonFileSystemText(json, text);
  return json;
}

void RunSummary::record(const std::string& path, std::string_view result, const JobCounts* counts,
                        std::string_view reason) {
  const JobCounts none;
  const JobCounts& c = counts ? *counts : none;
  std::string line = records_++ > 0 ? ",\n{\"path\":" : "\n{\"path\":";
  line += jsonText(relative(path));
  line += ",\"result\":\"" + std::string(result) +
          "\",\"counts\":{\"kept\":" + std::to_string(c.kept) +
          ",\"duplicates\":" + std::to_string(c.duplicates) +
          ",\"dropped_by_e\":" + std::to_string(c.missing) +
          ",\"dropped_by_k\":" + std::to_string(c.droppedByLimit) +
          ",\"header_lines\":" + std::to_string(c.headerLines) +
          ",\"added\":" + std::to_string(c.added) + ",\"filled_in\":" + std::to_string(c.refilled) +
          "},\"reason\":";
  line += reason.empty() ? "null" : jsonText(reason);
  line += "}";
  file_.write(line);
}

void RunSummary::jobEnded(const CatalogueJob& job, JobResult result) {
  switch (result) {
    case JobResult::kDone: record(job.path(), outcomeName(job.outcome()), &job.counts(), {}); break;
    case JobResult::kUploadsLeft:
      record(job.path(), outcomeName(job.outcome()), &job.counts(),
             "new files that could not be described now are left for a later run");
      break;
    case JobResult::kTableFull:
      record(job.path(), "table full", &job.counts(), job.whyFull());
      break;
    case JobResult::kLeftAsItIs:
      record(job.path(), "left as it is", &job.counts(), "Nothing is present");
      break;
    case JobResult::kNoCatalogue:
    case JobResult::kFailed: break;  // a failed job is told by jobFailed
  }
}

void RunSummary::jobFailed(const std::string& catalogue, const Failure& failure) {
  record(catalogue, "failed", nullptr, reasonWords(reasonLine(failure)));
}

void RunSummary::jobStopped(const std::string& catalogue, const Failure& failure) {
  jobFailed(catalogue, failure);
}

void RunSummary::passedOver(const std::string& directory, const std::string& why) {
  record(directory, "passed over", nullptr, why);
}

void RunSummary::finish(ExitStatus status, std::string_view reason, std::int64_t end) {
  const std::int64_t nanoseconds = end > start_ ? end - start_ : 0;
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.3f", static_cast<double>(nanoseconds) / 1e9);
  file_.write("\n],\"end\":\"" + isoTime(end) + "\",\"duration\":" + duration +
              ",\"status\":" + std::to_string(static_cast<int>(status)) + ",\"reason\":" +
              (reason.empty() ? std::string("null") : jsonText(reasonWords(reason))) + "}\n");
  file_.commit();
}

}  // namespace tavlorn
