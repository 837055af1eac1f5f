// Catalogues made to hurt: the built program does the job or fails with its
// report, in memory that grows with the catalogue and no faster.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "catalogue/records.h"
#include "support/exit_statuses.h"
#include "support/process.h"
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

TEST(HostileInput, ALineOfAHundredMegabytesFailsAndChangesNothing) {
  TempDir outputs;
  TempDir dir;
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

}  // namespace
}  // namespace tavlorn
