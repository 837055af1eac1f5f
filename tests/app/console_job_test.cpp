// What the catalogue job writes to a terminal and to a log, in-process.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/program.h"
#include "platform/byte_sink.h"
#include "screen/log_output.h"
#include "screen/terminal_output.h"
#include "support/run.h"
#include "support/string_sink.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::SharedSink;

int runWith(std::unique_ptr<ConsoleOutput> output, const std::string& directory,
            const std::vector<std::string>& arguments) {
  return testing::runProgramWith(std::move(output), directory, arguments);
}

TEST(ConsoleJob, ControlBytesInNamesNeverReachTheTerminalRaw) {
  testing::TempDir dir;
  std::string catalogue;
  // Names with ESC, BEL, backspace, form feed, a tab and DEL among their bytes.
  for (const char* name : {"\x1b[2J.ZIP", "BELL\a.ZIP", "BS\b\b.ZIP", "FF\f.ZIP", "TAB\t.ZIP",
                           "DEL\x7f.ZIP", "\x1b]0;x\a.ZIP", "\x0e\x0f\033c.ZIP"}) {
    std::string line = name;
    line.resize(13, ' ');
    catalogue += line + "description\r\n";
  }
  dir.write("FILES.BBS", catalogue);
  std::string bytes;
  TerminalSettings settings;
  ASSERT_EQ(runWith(std::make_unique<TerminalOutput>(std::make_unique<SharedSink>(bytes), settings),
                    dir.path(), {}),
            0);
  ASSERT_NE(bytes.find("Processing file "), std::string::npos);
  // Every byte below 32 is one of the program's own: CR, LF, or the ESC that
  // opens a CSI sequence made of parameters and a final letter.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 32 && c != 127) continue;
    if (c == '\r' || c == '\n') continue;
    ASSERT_EQ(c, 0x1b) << "raw byte " << int(c) << " at " << i;
    ASSERT_LT(i + 1, bytes.size());
    ASSERT_EQ(bytes[i + 1], '[') << "an escape that is not the program's own at " << i;
    std::size_t j = i + 2;
    while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
    ASSERT_LT(j, bytes.size());
    ASSERT_TRUE(bytes[j] == 'm' || bytes[j] == 'H' || bytes[j] == 'J' || bytes[j] == 'r')
        << "sequence ending in " << bytes[j];
    i = j;
  }
}

TEST(ConsoleJob, ALogHoldsEachPhaseLineOnceAndNoEscapes) {
  testing::TempDir dir;
  std::string catalogue;
  for (int i = 0; i < 300; ++i)
    catalogue += "F" + std::to_string(1000 + (i * 7) % 300) + ".ZIP     x\r\n";
  dir.write("FILES.BBS", catalogue);
  dir.write("F1000.ZIP", "x");
  std::string log;
  ASSERT_EQ(
      runWith(std::make_unique<LogOutput>(std::make_unique<SharedSink>(log), CharacterSet::kUtf8),
              dir.path(), {"/E"}),
      0);
  EXPECT_EQ(log,
            "Reading information...\n"
            "Found files in FILES.BBS: 300 \n"
            "         Exist files: 1 \n"
            "      Files not found: 299 \n"
            "Sorting...\n"
            "Creating new FILES.BBS ..\n"
            "Renaming...\n"
            "Maximum length of file description: 1 bytes\n"
            "Done.\n");

  // Nothing present at all: the exist line is overwritten on the screen, and so in the log.
  testing::TempDir none;
  none.write("FILES.BBS", "A.ZIP        a\r\n");
  std::string noneLog;
  ASSERT_EQ(runWith(std::make_unique<LogOutput>(std::make_unique<SharedSink>(noneLog),
                                                CharacterSet::kUtf8),
                    none.path(), {"/E"}),
            4);
  EXPECT_NE(noneLog.find("\n! FILES NOT FOUND !   \n      Files not found: 1 \n"
                         "Nothing is present: FILES.BBS left as it is.\n"),
            std::string::npos)
      << noneLog;
}

}  // namespace
}  // namespace tavlorn
