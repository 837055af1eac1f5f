// ctest marks a skipped test "***Skipped" and no more. So every skipped
// test appends its name and the reason it gave, as one line, to the file
// that TAVLORN_SKIP_LOG names; ctest shows that file after the run (see
// tests/CMakeLists.txt). Without the variable nothing is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace tavlorn::testing {
namespace {

class SkipLog : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const char* path = std::getenv("TAVLORN_SKIP_LOG");
    const ::testing::TestResult& result = *test.result();
    if (path == nullptr || *path == '\0' || !result.Skipped()) return;
    std::string reason;
    for (int i = 0; i < result.total_part_count(); ++i) {
      const ::testing::TestPartResult& part = result.GetTestPartResult(i);
      if (part.skipped()) reason += part.message();
    }
    for (char& c : reason) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    if (reason.empty()) reason = "(no reason given)";
    // One write of the whole line to a file opened for appending: tests
    // that end at the same moment do not mix their lines.
    const std::string line =
        std::string(test.test_suite_name()) + "." + test.name() + ": " + reason + "\n";
    std::ofstream(path, std::ios::app | std::ios::binary) << line << std::flush;
  }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SkipLog);
  return true;
}();

}  // namespace
}  // namespace tavlorn::testing
