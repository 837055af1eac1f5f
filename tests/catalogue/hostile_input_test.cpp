// Catalogues made to hurt: the built program does the job or fails with its
// report, in memory that grows with the catalogue and no faster.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "catalogue/records.h"
#include "support/catalogues.h"
#include "support/exit_statuses.h"
#include "support/process.h"
#include "support/run.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

// The program, its catalogue image and the little it keeps per line; a
// sanitizer's shadow memory is not the program's, so no bound is set there.
void expectPeakWithin(long peakKilobytes, std::size_t catalogueBytes, int timesCatalogue) {
  const long bound = static_cast<long>(catalogueBytes / 1024) * timesCatalogue + 64 * 1024;
  std::cout << "[ memory   ] peak " << peakKilobytes / 1024 << " MiB for a catalogue of "
            << catalogueBytes / (1024 * 1024) << " MiB\n";
  if (!testing::kSanitized) {
    EXPECT_LE(peakKilobytes, bound);
  }
}

TEST(HostileInput, AMillionContinuationLinesUnderOneEntry) {
  TempDir dir;
  const std::string line = "             continuation line of text\r\n";
  std::string catalogue = "BIG.ZIP      first\r\n";
  catalogue.reserve(line.size() * 1000000 + 64);
  for (int i = 0; i < 1000000; ++i) catalogue += line;
  catalogue += "A.ZIP        a\r\n";
  dir.write("FILES.BBS", catalogue);
  long peak = 0;
  EXPECT_EQ(testing::waitProgram(testing::startProgram(dir.path(), {}), &peak), kExitNormal);
  const std::string written = dir.read("FILES.BBS");
  EXPECT_EQ(written.size(), catalogue.size());
  EXPECT_EQ(written.rfind("A.ZIP        a\r\nBIG.ZIP      first\r\n" + line, 0), 0u);
  expectPeakWithin(peak, catalogue.size(), 8);
}

TEST(HostileInput, AHundredThousandEntriesTakeLessThanThreeTimesTheirSize) {
  // The highest capacity costs nothing while it is not used: memory follows
  // the catalogue.
  TempDir dir;
  const std::string catalogue = testing::generatedCatalogue(100000, 2);
  dir.write("FILES.BBS", catalogue);
  long peak = 0;
  EXPECT_EQ(testing::waitProgram(
                testing::startProgram(dir.path(), {"--max-entries=1000000", "/N", "/S"}), &peak),
            kExitNormal);
  EXPECT_EQ(dir.read("FILES.BAK"), catalogue);
  std::cout << "[ memory   ] peak " << peak / 1024 << " MiB for 100000 entries in "
            << catalogue.size() / (1024 * 1024)
            << " MiB: " << static_cast<double>(peak) * 1024 / static_cast<double>(catalogue.size())
            << " times the catalogue\n";
  if (!testing::kSanitized) {
    EXPECT_LE(peak * 1024, static_cast<long>(3 * catalogue.size()));
  }
}

TEST(HostileInput, ALineOfAHundredMegabytesFailsAndChangesNothing) {
  TempDir outputs;
  TempDir dir;
  // NOLINTNEXTLINE(bugprone-string-constructor): a line of 100 MB is the point
  const std::string catalogue = "A.ZIP        a\r\n" + std::string(100000000, 'X') + "\r\n";
  dir.write("FILES.BBS", catalogue);
  long peak = 0;
  EXPECT_EQ(testing::waitProgram(testing::startProgram(dir.path(), {}, outputs.at("log")), &peak),
            kExitFailure);
  EXPECT_NE(outputs.read("log").find("Out of string space"), std::string::npos);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"FILES.BBS"});
  EXPECT_TRUE(dir.read("FILES.BBS") == catalogue);
  expectPeakWithin(peak, catalogue.size(), 3);
}

// Runs the program with its address space limited to `limit` bytes; its output
// goes to `output`. Returns the exit status, or -signal.
int runWithin(const std::string& directory, rlim_t limit, const std::string& output) {
  const auto bounded = [limit] {
    const rlimit bound{limit, limit};
    return ::setrlimit(RLIMIT_AS, &bound) == 0;
  };
  return testing::waitProgram(testing::startProgram(
      directory, {"/N"}, testing::ProgramStart{output, "/dev/null", bounded, {}}));
}

TEST(HostileInput, RunningOutOfMemoryAnywhereEndsInTheReport) {
  if (testing::kSanitized)
    GTEST_SKIP() << "a sanitizer's shadow memory needs no address-space limit";
  const std::string catalogue = "B.ZIP        b\r\nA.ZIP        23491 28/07/98 a\r\n";
  int reports = 0;
  int done = 0;
  // From too little to load the program at all to enough for the whole job.
  for (rlim_t limit = 2 << 20; limit <= 12 << 20; limit += 64 << 10) {
    SCOPED_TRACE("address space of " + std::to_string(limit) + " bytes");
    TempDir dir;
    dir.write("FILES.BBS", catalogue);
    const std::string output = dir.path() + "/../out-" + std::to_string(limit);
    const int status = runWithin(dir.path(), limit, output);
    const std::string shown = testing::readFile(output);
    std::remove(output.c_str());
    if (status == 127) continue;  // the system could not even load the program
    ASSERT_TRUE(status == kExitNormal || status == kExitFailure) << status << "\n" << shown;
    if (status == kExitFailure) {
      ++reports;
      EXPECT_NE(shown.find("Out of memory in line 0 of module RORAZAVO at address "),
                std::string::npos)
          << shown;
      EXPECT_EQ(dir.read("FILES.BBS"), catalogue);
    } else {
      ++done;
      EXPECT_EQ(dir.read("FILES.BAK"), catalogue);
    }
  }
  EXPECT_GT(reports, 0);
  EXPECT_GT(done, 0);
}

}  // namespace
}  // namespace tavlorn
