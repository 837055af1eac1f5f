// Descriptions drawn with blanks (a centred FILE_ID.DIZ, a box, a .TIC's
// logo) keep their shape: in the catalogue --add-new writes, on the later
// runs of --layout=keep, and in every form of --list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "basic/crc32.h"
#include "support/arj_archives.h"
#include "support/exit_statuses.h"
#include "support/json.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

// A member FILE_ID.DIZ of `diz`, stored, in an ARJ archive (which tavlorn
// reads itself, on every system).
std::string arjWithDiz(const std::string& diz) {
  testing::ArjEntry member;
  member.name = "FILE_ID.DIZ";
  member.packed = diz;
  return testing::writeArj({member});
}

// An 18-line logo, as a file echo's .TIC carries it in its LDesc lines.
const std::vector<std::string>& logo() {
  static const std::vector<std::string> lines = {"       _____       ", "      /     \\",
                                                 "     /  ___  \\",     "    |  /   \\  |",
                                                 "    |  \\___/  |",    "     \\       /",
                                                 "      \\_____/",      "",
                                                 "  T H E   L O G O",   "",
                                                 "   version 1.0",      "  ============",
                                                 "    for DOS 3.3",     "",
                                                 " (c) 1995 Someone",   "   all rights",
                                                 "    reserved",        "        *"};
  return lines;
}

std::string logoTic(const std::string& upload) {
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08X", crc32(0, upload));
  std::string tic = "Area DEMO\r\nFile LOGO.ZIP\r\nDesc The logo\r\n";
  for (const std::string& line : logo()) tic += "LDesc " + line + "\r\n";
  return tic + "Size " + std::to_string(upload.size()) + "\r\nCrc " + crc + "\r\n";
}

// The catalogue of an area to which the three were uploaded.
struct Area {
  TempDir dir;
  Area() {
    dir.write("FILES.BBS", "A.ZIP        an old entry\r\n");
    dir.write("CENTRED.ARJ", arjWithDiz("      Super Game 2000\r\n"
                                        "   the game of the year\r\n"
                                        "  by Some Body, 1995\r\n"));
    dir.write("BOX.ARJ", arjWithDiz("+--------------------+\r\n"
                                    "|  BOX.ZIP  v1.0     |\r\n"
                                    "+--------------------+\r\n"));
    dir.write("LONGBOXNAME1.ARJ", arjWithDiz("+------+\r\n"
                                             "| long |\r\n"
                                             "+------+\r\n"));
    const std::string upload = "the logo's bytes";
    dir.write("LOGO.ZIP", upload);
    dir.write("LOGO.TIC", logoTic(upload));
  }
};

// The logo as the catalogue holds it: each line behind `lead`, less the one
// blank that all its lines begin with.
std::string logoLines(const std::string& first, const std::string& lead) {
  std::string lines;
  for (std::size_t i = 0; i < logo().size(); ++i) {
    std::string line = logo()[i].empty() ? "" : logo()[i].substr(1);
    line.erase(line.find_last_not_of(' ') + 1);
    if (i == 0) {
      lines += first + line + "\r\n";
    } else if (!line.empty()) {
      lines += lead + line + "\r\n";
    }
  }
  return lines;
}

TEST(Art, AnUploadsDrawingKeepsItsShapeWhereFurtherLinesStart) {
  const std::string lead(13, ' ');
  const std::string added =
      "A.ZIP        an old entry\r\n"
      "BOX.ARJ      +--------------------+\r\n"
      "             |  BOX.ZIP  v1.0     |\r\n"
      "             +--------------------+\r\n"
      "CENTRED.ARJ      Super Game 2000\r\n"
      "              the game of the year\r\n"
      "             by Some Body, 1995\r\n" +
      logoLines("LOGO.ZIP     ", lead) +
      "LONGBOXNAME1.ARJ +------+\r\n"
      "             | long |\r\n"
      "             +------+\r\n";
  for (const char* layout : {"--layout=columns", "--layout=keep"}) {
    SCOPED_TRACE(layout);
    Area area;
    const testing::RunResult run = testing::runProgramIn(area.dir.path(), {layout, "--add-new"});
    ASSERT_EQ(run.status, kExitNormal) << run.screenText() << run.errors;
    EXPECT_EQ(area.dir.read("FILES.BBS"), added);
    // The layout that keeps every line keeps the drawing on later runs; the
    // columns' layout lays it out anew.
    ASSERT_EQ(testing::runProgramIn(area.dir.path(), {layout}).status, kExitNormal);
    const std::string later = area.dir.read("FILES.BBS");
    if (std::string(layout) == "--layout=keep") {
      EXPECT_EQ(later, added);
    } else {
      EXPECT_NE(later.find("CENTRED.ARJ  Super Game 2000\r\n"
                           "             the game of the year\r\n"),
                std::string::npos)
          << later;
    }
  }
}

// The column at which `text` stands on its line of `list`, or npos.
std::size_t columnOf(const std::string& list, const std::string& text) {
  const std::size_t at = list.find(text);
  if (at == std::string::npos) return at;
  const std::size_t line = list.rfind('\n', at);
  return line == std::string::npos ? at : at - line - 1;
}

TEST(Art, DrawingsLineUpInEveryFormOfTheList) {
  Area area;
  ASSERT_EQ(testing::runProgramIn(area.dir.path(), {"--add-new"}).status, kExitNormal);

  const testing::RunResult text = testing::runProgramIn(area.dir.path(), {"--list=text"});
  ASSERT_EQ(text.status, kExitNormal) << text.errors;
  EXPECT_EQ(columnOf(text.output, "+-----"), columnOf(text.output, "|  BOX.ZIP  v1.0     |"));
  EXPECT_EQ(columnOf(text.output, "Super Game 2000"), columnOf(text.output, "by Some Body") + 4);
  EXPECT_EQ(columnOf(text.output, "the game of"), columnOf(text.output, "by Some Body") + 1);
  EXPECT_EQ(columnOf(text.output, "+------+"), columnOf(text.output, "| long |"));

  const testing::RunResult json = testing::runProgramIn(area.dir.path(), {"--list=json"});
  ASSERT_EQ(json.status, kExitNormal) << json.errors;
  const testing::Json list = testing::parseJson(json.output);
  const testing::Json& entries = list["areas"].items.at(0)["entries"];
  const auto description = [&](const std::string& name) {
    std::vector<std::string> lines;
    for (const testing::Json& entry : entries.items) {
      if (entry["name"].string != name) continue;
      for (const testing::Json& line : entry["description"].items) lines.push_back(line.string);
    }
    return lines;
  };
  EXPECT_EQ(description("CENTRED.ARJ"),
            (std::vector<std::string>{"    Super Game 2000", " the game of the year",
                                      "by Some Body, 1995"}));
  EXPECT_EQ(description("LONGBOXNAME1.ARJ"),
            (std::vector<std::string>{"+------+", "| long |", "+------+"}));
  EXPECT_EQ(description("BOX.ARJ"),
            (std::vector<std::string>{"+--------------------+", "|  BOX.ZIP  v1.0     |",
                                      "+--------------------+"}));
  const std::vector<std::string> logoShown = description("LOGO.ZIP");
  ASSERT_EQ(logoShown.size(), 15u);  // the empty lines are not written
  EXPECT_EQ(logoShown[0], "      _____");
  EXPECT_EQ(logoShown[1], "     /     \\");
  EXPECT_EQ(logoShown[7], " T H E   L O G O");

  const testing::RunResult html = testing::runProgramIn(area.dir.path(), {"--list=html"});
  ASSERT_EQ(html.status, kExitNormal) << html.errors;
  EXPECT_NE(html.output.find(">    Super Game 2000\n the game of the year\nby Some Body, 1995<"),
            std::string::npos);
  EXPECT_NE(html.output.find(">+------+\n| long |\n+------+<"), std::string::npos);
}

}  // namespace
}  // namespace tavlorn
