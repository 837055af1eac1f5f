// The new catalogue as a job lays it out: compared with the old one, and
// past the first difference only measured where the output needs no more
// than the verdict.
#include "catalogue/composer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/job.h"
#include "catalogue/preview_output.h"
#include "catalogue/replacing_output.h"
#include "platform/system_calls.h"
#include "support/catalogues.h"
#include "support/string_sink.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

// The pieces the composer hands over.
constexpr std::size_t kPiece = 64 * 1024;

struct JobRan {
  JobResult result;
  JobOutcome outcome;
  JobCounts counts;
  std::int64_t longestDescription;
};

JobRan runJob(const TempDir& dir, CatalogueOutput& output, const Settings& settings = {}) {
  Console console;
  Files files(SystemCalls::real(), dir.path());
  RunTotals totals;
  testing::StringSink errors;
  const ArchiveReader archives{QuietFiles(SystemCalls::real())};
  const JobContext context{console, files, settings, totals, errors, output, archives, {}};
  CatalogueJob job(context);
  const JobResult result = job.run();
  return {result, job.outcome(), job.counts(), totals.longestDescription};
}

// Counts the bytes it is handed from the first one that differs from the
// old catalogue on.
class DifferenceSpy : public CatalogueOutput {
 public:
  explicit DifferenceSpy(bool needsOnlyVerdict) : needsOnlyVerdict_(needsOnlyVerdict) {}

  bool changesFiles() const override { return false; }
  void open(const CatalogueNames&, const Catalogue& catalogue) override {
    before_ = catalogue.image.bytes;
  }
  bool needsOnlyVerdict() const override { return needsOnlyVerdict_; }
  void write(std::string_view bytes) override {
    for (const char c : bytes) {
      differs_ = differs_ || at_ >= before_.size() || before_[at_] != c;
      if (differs_) ++pastDifference_;
      ++at_;
    }
  }
  void close() override {}
  void commit(bool, JobScreen&) override {}
  void abandon() noexcept override {}

  std::size_t pastDifference() const { return pastDifference_; }

 private:
  bool needsOnlyVerdict_;
  std::string_view before_;
  std::size_t at_ = 0;
  bool differs_ = false;
  std::size_t pastDifference_ = 0;
};

TEST(Composer, PastTheFirstDifferenceAVerdictIsAllThatIsLaidOut) {
  // In no order: the new catalogue differs within its first entry.
  const std::string catalogue = testing::generatedCatalogue(2000, 3);
  ASSERT_GT(catalogue.size(), 6 * kPiece);
  TempDir dir;
  dir.write("FILES.BBS", catalogue);
  const struct {
    const char* label;
    std::optional<int> limit;
    std::int32_t droppedByLimit;  // at least
  } cases[] = {{"no switch", std::nullopt, 0},
               {"/K186: about half the descriptions dropped", 186, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Settings settings;
    settings.descriptionLimit = c.limit;
    DifferenceSpy whole(false);
    DifferenceSpy verdict(true);
    const JobRan wholeRan = runJob(dir, whole, settings);
    const JobRan verdictRan = runJob(dir, verdict, settings);
    // Everything from the first entry on, against no more than the rest of
    // the entry that holds the difference.
    EXPECT_GT(whole.pastDifference(), 3 * kPiece);
    EXPECT_LT(verdict.pastDifference(), 512u);
    // The rest measured counts as the rest laid out.
    EXPECT_EQ(verdictRan.result, wholeRan.result);
    EXPECT_EQ(verdictRan.outcome, JobOutcome::kChanged);
    EXPECT_EQ(wholeRan.outcome, JobOutcome::kChanged);
    EXPECT_EQ(verdictRan.counts.kept, wholeRan.counts.kept);
    EXPECT_EQ(verdictRan.counts.droppedByLimit, wholeRan.counts.droppedByLimit);
    EXPECT_EQ(verdictRan.longestDescription, wholeRan.longestDescription);
    EXPECT_GE(wholeRan.counts.droppedByLimit, c.droppedByLimit);
  }
  EXPECT_EQ(dir.read("FILES.BBS"), catalogue);
}

// As a run lays it out, one line to an entry.
std::string tidyCatalogue(int entries) {
  std::string text;
  for (int i = 0; i < entries; ++i) {
    text += "F" + std::to_string(100000 + i) + ".ZIP  " + std::string(60, 'x') + "\r\n";
  }
  return text;
}

TEST(Composer, TellsWhetherTheNewCatalogueIsByteForByteTheOld) {
  // Laid out in several pieces, as a run leaves it.
  const std::string tidy = tidyCatalogue(3000);
  ASSERT_GT(tidy.size(), 2 * kPiece);
  const std::size_t line = tidy.find('\n') + 1;
  const struct {
    const char* label;
    std::string catalogue;
    JobOutcome outcome;
  } cases[] = {
      {"a header, then the same in every piece", "  Our files\r\n\r\n" + tidy,
       JobOutcome::kUnchanged},
      {"the new one is the start of the old", tidy + "F100000.ZIP  dup\r\n", JobOutcome::kChanged},
      {"the old one is the start of the new", tidy.substr(0, tidy.size() - 2),
       JobOutcome::kChanged},
      {"two entries swapped, then the same bytes to the end",
       tidy.substr(line, line) + tidy.substr(0, line) + tidy.substr(2 * line),
       JobOutcome::kChanged},
      {"no line at all", "", JobOutcome::kDeleted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir run, diff, check;
    for (const TempDir* dir : {&run, &diff, &check}) dir->write("FILES.BBS", c.catalogue);
    Files runFiles(SystemCalls::real(), run.path());
    ReplacingOutput replacing(runFiles, false);
    PreviewOutput whole(PreviewOutput::Keeps::kNewCatalogue);
    PreviewOutput verdict(PreviewOutput::Keeps::kVerdict);
    EXPECT_EQ(runJob(run, replacing).outcome, c.outcome);
    EXPECT_EQ(runJob(diff, whole).outcome, c.outcome);
    EXPECT_EQ(runJob(check, verdict).outcome, c.outcome);
    // A diff is made of what the run writes.
    EXPECT_EQ(whole.after(), c.outcome == JobOutcome::kDeleted ? "" : run.read("FILES.BBS"));
    EXPECT_EQ(verdict.after(), "");
  }
}

}  // namespace
}  // namespace tavlorn
