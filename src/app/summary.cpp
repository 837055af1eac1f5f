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

std::string_view uploadOutcomeName(UploadStory::Outcome outcome) {
  switch (outcome) {
    case UploadStory::Outcome::kAdded: return "added";
    case UploadStory::Outcome::kAddedBlank: return "added without a description";
    case UploadStory::Outcome::kLeft: return "left for a later run";
    case UploadStory::Outcome::kNotTaken: return "not taken";
  }
  return "not taken";
}

std::string_view sourceName(DescriptionSource source) {
  switch (source) {
    case DescriptionSource::kTic: return "tic";
    case DescriptionSource::kDescriptIon: return "descript.ion";
    case DescriptionSource::kArchive: return "archive";
    case DescriptionSource::kNone: return {};
  }
  return {};
}

// "1 new file", "2 blanks".
std::string countOf(std::int32_t count, std::string_view what) {
  return std::to_string(count) + " " + std::string(what) + (count == 1 ? "" : "s");
}

// What a job left for a later run, named by kind: the new files it could not
// take and the blanks it could not fill in.
std::string whatWasLeft(const JobCounts& counts) {
  std::string left;
  if (counts.postponed > 0) left = countOf(counts.postponed, "new file") + " not taken";
  if (counts.blanksLeft > 0) {
    if (!left.empty()) left += " and ";
    left += countOf(counts.blanksLeft, "blank") + " not filled in";
  }
  if (left.empty()) return "new files that could not be taken this run are left for a later one";
  return left + " this run, left for a later one";
}

}  // namespace

RunSummary::RunSummary(SystemCalls& os, const std::string& startDirectory, std::string_view name,
                       bool preview, std::int64_t start, const Glyphs& glyphs)
    : files_(os, startDirectory),
      startDirectory_(startDirectory),
      file_(files_.stage(name)),
      start_(start),
      forms_(glyphs) {
  json_.beginDocument("summary", glyphs.number());
  json_.key("preview").boolean(preview);
  json_.key("start").plainText(isoTime(start));
  json_.key("catalogues").beginArray(JsonWriter::Layout::kRecords);
  writeOut();
}

std::string RunSummary::relative(const std::string& path) const {
  return pathBelow(startDirectory_, path);
}

void RunSummary::fileSystemText(std::string_view text) {
  forms_.appendJsonFileSystemText(json_.value(), text);
}

void RunSummary::writeOut() {
  // Taken out first: what a failed write lost is not written again with the next.
  const std::string bytes = std::move(pending_);
  pending_.clear();
  if (failed_) return;
  try {
    file_.write(bytes);
  } catch (const Failure& failure) {
    // Told at the end, when the run's status is known: a walk does not stop
    // for its summary.
    failed_.emplace(failure);
  }
}

void RunSummary::record(const std::string& path, std::string_view result, const JobCounts* counts,
                        std::string_view reason, const std::vector<UploadStory>& uploads) {
  const JobCounts none;
  const JobCounts& c = counts ? *counts : none;
  json_.beginObject();
  json_.key("path");
  fileSystemText(relative(path));
  json_.key("result").plainText(result);
  json_.key("counts").beginObject();
  json_.key("kept").number(c.kept);
  json_.key("duplicates").number(c.duplicates);
  json_.key("dropped_by_e").number(c.missing);
  json_.key("dropped_by_k").number(c.droppedByLimit);
  json_.key("header_lines").number(c.headerLines);
  json_.key("added").number(c.added);
  json_.key("filled_in").number(c.refilled);
  json_.endObject();
  json_.key("uploads").beginArray(JsonWriter::Layout::kLines);
  for (const UploadStory& upload : uploads) {
    json_.beginObject();
    json_.key("name");
    fileSystemText(upload.name);
    json_.key("outcome").plainText(uploadOutcomeName(upload.outcome));
    json_.key("source");
    if (const std::string_view source = sourceName(upload.source); source.empty()) {
      json_.null();
    } else {
      json_.plainText(source);
    }
    json_.key("reason");
    if (upload.reason.empty()) {
      json_.null();
    } else {
      fileSystemText(upload.reason);
    }
    json_.endObject();
  }
  json_.endArray();
  json_.key("reason");
  if (reason.empty()) {
    json_.null();
  } else {
    fileSystemText(reason);
  }
  json_.endObject();
  writeOut();
}

void RunSummary::jobEnded(const CatalogueJob& job, JobResult result) {
  switch (result) {
    case JobResult::kDone:
      record(job.path(), outcomeName(job.outcome()), &job.counts(), {}, job.uploads());
      break;
    case JobResult::kUploadsLeft:
      record(job.path(), outcomeName(job.outcome()), &job.counts(), whatWasLeft(job.counts()),
             job.uploads());
      break;
    case JobResult::kTableFull:
      record(job.path(), "table full", &job.counts(), job.whyFull(), job.uploads());
      break;
    case JobResult::kLeftAsItIs:
      record(job.path(), "left as it is", &job.counts(),
             job.whyLeft().empty() ? "Nothing is present" : job.whyLeft(), job.uploads());
      break;
    case JobResult::kNoCatalogue:
    case JobResult::kFailed: break;  // a failed job is told by jobFailed
  }
}

void RunSummary::jobFailed(const std::string& catalogue, const Failure& failure) {
  record(catalogue, "failed", nullptr, reasonText(failure), {});
}

void RunSummary::jobStopped(const std::string& catalogue, const Failure& failure) {
  jobFailed(catalogue, failure);
}

void RunSummary::passedOver(const std::string& directory, const std::string& why) {
  record(pathFromStart(startDirectory_, directory), "passed over", nullptr, why, {});
}

void RunSummary::notReached(const std::string& catalogue, const std::string& why) {
  record(catalogue, "not reached", nullptr, why, {});
}

void RunSummary::finish(ExitStatus status, std::string_view reason, std::int64_t end) {
  const std::int64_t nanoseconds = end > start_ ? end - start_ : 0;
  char duration[32];
  std::snprintf(duration, sizeof duration, "%.3f", static_cast<double>(nanoseconds) / 1e9);
  json_.endArray();
  json_.key("end").plainText(isoTime(end));
  json_.key("duration").value() += duration;
  json_.key("status").number(static_cast<int>(status));
  json_.key("reason");
  if (reason.empty()) {
    json_.null();
  } else {
    fileSystemText(reasonWords(reason));
  }
  json_.endDocument();
  writeOut();
  if (failed_) throw *failed_;
  file_.commit();
}

}  // namespace tavlorn
