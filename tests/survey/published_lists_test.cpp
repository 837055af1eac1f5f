// The lists a sysop publishes: what is new, what stays private, the feed,
// and the small forms they share.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/reader.h"
#include "files/files.h"
#include "platform/code_page.h"
#include "support/exit_statuses.h"
#include "support/json.h"
#include "support/recording_calls.h"
#include "support/run.h"
#include "support/string_sink.h"
#include "support/temp_dir.h"
#include "survey/area_header.h"
#include "survey/iso_time.h"
#include "survey/view.h"
#include "survey/web_forms.h"

namespace tavlorn {
namespace {

using testing::Json;
using testing::TempDir;

constexpr std::int64_t kSecond = 1000000000;
constexpr std::int64_t kDay = 86400 * kSecond;

// --list=json of `area` as if run at `now`, with `newDays`.
Json listAt(const TempDir& area, std::int64_t now, std::optional<int> newDays) {
  Files files(SystemCalls::real(), area.path());
  testing::StringSink output;
  testing::StringSink errors;
  AreaRules rules;
  rules.allDirectories = true;
  const ViewContext context{files, rules, output, errors, std::nullopt, Glyphs()};
  showList(context, ListRules{ViewForm::kJson, newDays, now, "", ""});
  EXPECT_EQ(errors.bytes(), "");
  return testing::checkedJson(output.bytes(), "list");
}

TEST(PublishedLists, NewMeansCameIntoTheAreaNeverADateOfTheFile) {
  TempDir area;
  area.write("FILES.BBS",
             "OLD.ZIP an upload that keeps its date of 1995\r\n"
             "NEXT.ZIP dated next year\r\n");
  area.write("OLD.ZIP", "old");
  area.write("NEXT.ZIP", "next");
  testing::setModified(area.at("OLD.ZIP"), 818035200);  // 1995-12-03
  testing::setModified(area.at("NEXT.ZIP"), nanosecondsNow() / kSecond + 365 * 86400);
  // Dating a file changes its status: they came now.
  const std::int64_t now = nanosecondsNow();
  const struct {
    std::int64_t now;
    std::optional<int> newDays;
    std::vector<std::string> listed;  // and all of them new
  } cases[] = {
      // Both just came, whatever their dates say.
      {now, 7, {"OLD.ZIP", "NEXT.ZIP"}},
      // Ten days on: a week's news is over, a month's is not.
      {now + 10 * kDay, 7, {}},
      {now + 10 * kDay, 30, {"OLD.ZIP", "NEXT.ZIP"}},
      // A clock set back: a time of arrival to come is no arrival.
      {now - kDay, 7, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.now - now) / kDay);
    const Json list = listAt(area, c.now, c.newDays);
    std::vector<std::string> listed;
    for (const Json& a : list["areas"].items) {
      for (const Json& entry : a["entries"].items) {
        listed.push_back(entry["name"].string);
        EXPECT_TRUE(entry["new"].boolean);
      }
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(list["totals"]["counts"]["new"].number, static_cast<double>(c.listed.size()));
  }
  // Without --new every entry is listed, and only the week's marked.
  const Json all = listAt(area, now + 10 * kDay, std::nullopt);
  ASSERT_EQ(all["areas"].items.size(), 1u);
  for (const Json& entry : all["areas"].items[0]["entries"].items) {
    EXPECT_FALSE(entry["new"].boolean);
  }
  EXPECT_EQ(all["areas"].items[0]["entries"].items[1]["mtime"].string.substr(0, 4),
            isoDate(now + 365 * kDay).substr(0, 4));
}

TEST(PublishedLists, PrivateAreasAndNamesStayOutOfListsAndReports) {
  TempDir tree;
  tree.write("FILES.BBS", "PUBLIC.ZIP for all\r\nREAD.NFO the group's note\r\n");
  for (const char* area : {"private", "games", "games/Sysop", "games/sysop.old"}) {
    tree.makeDirectory(area);
    tree.write(std::string(area) + "/FILES.BBS", "SECRET.ZIP of " + std::string(area) + "\r\n");
  }
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> paths;
  } cases[] = {
      {{"--list=json", "/ALL"},
       {"FILES.BBS", "games/FILES.BBS", "games/Sysop/FILES.BBS", "games/sysop.old/FILES.BBS",
        "private/FILES.BBS"}},
      // A directory's pattern takes what lies below it; letter case aside.
      {{"--list=json", "/ALL", "--exclude-area=private", "--exclude-area=games/sysop"},
       {"FILES.BBS", "games/FILES.BBS", "games/sysop.old/FILES.BBS"}},
      {{"--list=json", "/ALL", "--exclude-area=*/sysop*", "--exclude-area=."},
       {"games/FILES.BBS", "private/FILES.BBS"}},
      {{"--report=json", "/ALL", "--exclude-area=games", "--exclude-area=private"}, {"FILES.BBS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    testing::RecordingCalls calls;
    const testing::RunResult run = testing::runProgramIn(tree.path(), c.arguments, calls);
    ASSERT_NE(run.status, kExitFailure) << run.errors;
    const bool isList = c.arguments[0] == "--list=json";
    const Json shown = testing::checkedJson(run.output, isList ? "list" : "report");
    std::vector<std::string> paths;
    if (isList) {
      for (const Json& area : shown["areas"].items) paths.push_back(area["path"].string);
    } else {
      for (const Json& finding : shown["findings"].items) {
        if (paths.empty() || paths.back() != finding["path"].string) {
          paths.push_back(finding["path"].string);
        }
      }
    }
    EXPECT_EQ(paths, c.paths);
    // An area left out is not even read.
    std::size_t read = 0;
    for (const testing::CallRecord& call : calls.records()) {
      if (call.kind != CallKind::kOpen || !call.path.ends_with("FILES.BBS")) continue;
      ++read;
      bool wanted = false;
      for (const std::string& path : c.paths) wanted = wanted || call.path == tree.at(path);
      EXPECT_TRUE(wanted) << call.path;
    }
    EXPECT_EQ(read, c.paths.size());
  }
  // --exclude leaves the names out of a list.
  const testing::RunResult named =
      testing::runProgramIn(tree.path(), {"--list=text", "--exclude=*.nfo"});
  EXPECT_EQ(named.output.find("READ.NFO"), std::string::npos);
  EXPECT_NE(named.output.find("PUBLIC.ZIP"), std::string::npos);
  EXPECT_NE(named.output.find("1 entry,"), std::string::npos);
}

bool havePython() {
  return std::system("command -v python3 >/dev/null 2>&1") == 0;
}

// Checks a feed with Python's XML parser for what Atom 1.0 requires of a
// feed and its entries; prints the entries' titles, links and summaries.
constexpr const char* kAtomCheck = R"(
import re, sys, xml.etree.ElementTree as ET
A = '{http://www.w3.org/2005/Atom}'
feed = ET.parse(sys.argv[1]).getroot()
assert feed.tag == A + 'feed', feed.tag
when = re.compile(r'^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$')
def one(parent, name):
    found = parent.findall(A + name)
    assert len(found) == 1, (name, len(found))
    return found[0]
assert one(feed, 'id').text.startswith('urn:uuid:')
assert one(feed, 'title').text
assert when.match(one(feed, 'updated').text)
assert one(one(feed, 'author'), 'name').text
ids = set()
for entry in feed.findall(A + 'entry'):
    i = one(entry, 'id').text
    assert i.startswith('urn:uuid:') and i not in ids, i
    ids.add(i)
    assert when.match(one(entry, 'updated').text)
    links = [l for l in entry.findall(A + 'link') if l.get('rel') == 'alternate']
    # Without an alternate link an entry must hold its content.
    assert links or entry.find(A + 'content') is not None
    print(one(entry, 'title').text, links[0].get('href') if links else '-',
          repr(one(entry, 'summary').text))
)";

TEST(PublishedLists, TheFeedIsAtomThatAnXmlParserReads) {
  if (!havePython()) GTEST_SKIP() << "python3 is not installed: the feed is not parsed";
  TempDir tree;
  tree.write("FILES.BBS",
             "  \xC9\xCD The CP437 corner \xCD\xBB\r\n"
             "GAME.ZIP  A \x1B[1mbold\x1B[0m game & <more>\r\n"
             "          caf\x82 for two\r\n"
             "GONE.ZIP  never there\r\n");
  tree.write("GAME.ZIP", "game");
  tree.makeDirectory("new files");
  tree.write("new files/FILES.BBS", "TOOL.ZIP  tool\r\n");
  tree.write("new files/tool.zip", "tool");
  TempDir out;
  const std::string script = out.at("check.py");
  testing::writeFile(script, kAtomCheck);
  const struct {
    std::vector<std::string> options;
    std::string entries;
  } cases[] = {
      {{"--link=https://bbs.example/files", "--title=Night & Day"},
       "GAME.ZIP https://bbs.example/files/GAME.ZIP 'A bold game & <more>\\ncafé for two'\n"
       "TOOL.ZIP https://bbs.example/files/new%20files/tool.zip 'tool'\n"},
      {{"--new=1"}, "GAME.ZIP - 'A bold game & <more>\\ncafé for two'\nTOOL.ZIP - 'tool'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> arguments = {"--list=atom", "/ALL", "--codepage=437",
                                          "--output=" + out.at("feed.xml")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const testing::RunResult run = testing::runProgramIn(tree.path(), arguments);
    ASSERT_EQ(run.status, kExitNormal) << run.errors;
    const std::string checked = out.at("checked.txt");
    std::string command = "python3 '" + script + "' '";
    command += out.at("feed.xml") + "' >'";
    command += checked + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << testing::readFile(checked) << testing::readFile(out.at("feed.xml"));
    EXPECT_EQ(testing::readFile(checked), c.entries);
  }
}

// A list of new files says so in its heading, also under a title of the
// sysop's; a list of all files does not.
TEST(PublishedLists, AListOfNewFilesSaysSoWhateverItsTitle) {
  TempDir area;
  area.write("FILES.BBS", "A.ZIP a\r\n");
  area.write("A.ZIP", "a");
  const struct {
    std::vector<std::string> arguments;
    std::string heading;  // at the start of the list, or within it
  } cases[] = {
      {{"--list=text", "--new=7", "--title=The BBS"},
       "The BBS\r\nNew files of the last 7 days\r\nMade "},
      {{"--list=text", "--new=1"}, "New files of the last day\r\nMade "},
      {{"--list=text", "--title=The BBS"}, "The BBS\r\nMade "},
      {{"--list=html", "--new=7", "--title=The BBS"},
       "<title>The BBS: New files of the last 7 days</title>"},
      {{"--list=html", "--new=7", "--title=The BBS"},
       "<p class=\"made\">New files of the last 7 days &middot; Made "},
      {{"--list=html", "--title=The BBS"}, "<title>The BBS</title>"},
      {{"--list=atom", "--title=The BBS"},
       "<title>The BBS</title>\n<subtitle>New files of the last 7 days</subtitle>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const testing::RunResult run = testing::runProgramIn(area.path(), c.arguments);
    EXPECT_EQ(run.status, kExitNormal) << run.errors;
    if (c.arguments[0] == "--list=text") {
      EXPECT_TRUE(run.output.starts_with(c.heading)) << run.output;
    } else {
      EXPECT_NE(run.output.find(c.heading), std::string::npos) << run.output;
    }
  }
}

// What a run with `arguments` writes to a UTF-8 terminal.
std::string onATerminal(const TempDir& tree, const std::vector<std::string>& arguments) {
  Console console;
  testing::StringSink errors;
  testing::StringSink output;
  ProgramContext context{console,     SystemCalls::real(),
                         tree.path(), errors,
                         output,      DiffStyle{true, false, CharacterSet::kUtf8}};
  runProgram(context, arguments);
  return output.bytes();
}

TEST(PublishedLists, EachAreaIsShownInTheCodePageItsPatternGives) {
  TempDir tree;
  // The same bytes in a CP437 area and in a CP866 one; both out of order,
  // so that a preview shows them.
  const std::string catalogue = "Z.ZIP caf\x82 \x8F\r\nA.ZIP x\r\n";
  tree.write("FILES.BBS", catalogue);
  for (const char* area : {"ru", "ru/en", "us"}) {
    tree.makeDirectory(area);
    tree.write(std::string(area) + "/FILES.BBS", catalogue);
  }
  const std::string cp437 = "caf\u00E9 \u00C5";
  const std::string cp866 = "caf\u0412 \u041F";
  const struct {
    std::vector<std::string> codePages;
    std::vector<std::string> shown;  // of FILES.BBS, ru, ru/en, us
  } cases[] = {
      {{}, {cp866, cp866, cp866, cp866}},
      {{"--codepage=437"}, {cp437, cp437, cp437, cp437}},
      // The areas below a pattern's directory too; the first that matches wins.
      {{"--codepage=437", "--codepage=ru/en=437", "--codepage=RU=866"},
       {cp437, cp866, cp437, cp437}},
      {{"--codepage=*=437", "--codepage=.=866"}, {cp437, cp437, cp437, cp437}},
      {{"--codepage=.=437", "--codepage=u?=437"}, {cp437, cp866, cp866, cp437}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.codePages));
    std::vector<std::string> arguments = {"--list=json", "/ALL"};
    arguments.insert(arguments.end(), c.codePages.begin(), c.codePages.end());
    const testing::RunResult run = testing::runProgramIn(tree.path(), arguments);
    ASSERT_EQ(run.status, kExitNormal) << run.errors;
    const Json list = testing::checkedJson(run.output, "list");
    std::vector<std::string> shown;
    for (const Json& area : list["areas"].items) {
      shown.push_back(area["entries"].items[0]["description"].items[0].string);
      EXPECT_EQ(area["codepage"].number, shown.back() == cp437 ? 437 : 866);
    }
    EXPECT_EQ(shown, c.shown);
    // On the screen of a preview, and of a text list on a terminal, alike.
    for (const char* view : {"--diff", "--list=text"}) {
      arguments[0] = view;
      const std::string text = onATerminal(tree, arguments);
      std::vector<std::string> seen;
      for (std::size_t at = 0; (at = text.find("caf", at)) != std::string::npos; at += 3) {
        seen.push_back(text.substr(at, text.find_first_of("\r\n", at) - at));
        // A diff shows the line it removes and the one it adds.
        if (view[2] == 'd') at = text.find("caf", at + 3);
      }
      EXPECT_EQ(seen, c.shown) << text;
    }
  }
  EXPECT_EQ(tree.read("ru/FILES.BBS"), catalogue);
}

TEST(PublishedLists, SizesAnchorsAndAddressesForAReader) {
  const std::pair<std::int64_t, std::string> sizes[] = {
      {1, "1 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {10188, "9.9 KB"},
      {10189, "10 KB"},
      {1048575, "1.0 MB"},
      {5 << 20, "5.0 MB"},
      {734003200, "700 MB"},
      {4LL << 40, "4.0 TB"},
  };
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(readableSize(bytes), text) << bytes;

  EXPECT_EQ(areaAnchor("FILES.BBS"), "area-.");
  EXPECT_EQ(areaAnchor("games/dos/files.bbs"), "area-games/dos");
  EXPECT_EQ(areaAnchor("my_area/\xD0\x98 x/FILES.BBS"), "area-my_5Farea/_D0_98_20x");

  EXPECT_EQ(downloadAddress("https://bbs.example/files", "FILES.BBS", "a&b.zip"),
            "https://bbs.example/files/a%26b.zip");
  EXPECT_EQ(downloadAddress("https://bbs.example/files/", "new files/FILES.BBS", "R\xC3\xA9.ZIP"),
            "https://bbs.example/files/new%20files/R%C3%A9.ZIP");
  EXPECT_EQ(downloadAddress("/f", "a/b/FILES.BBS", "50%.zip"), "/f/a/b/50%25.zip");
  EXPECT_EQ(downloadAddress("/f", "a/FILES.BBS", "old\\x y/Z.ZIP"), "/f/a/old/x%20y/Z.ZIP");
}

// The title of an area depends on its own header alone: a banner of the
// collection atop it (a CD-ROM's name, an edition's date, one disc of
// several) names none of a collection's areas, whichever come before.
TEST(PublishedLists, AnAreaIsNamedByItsFirstHeaderLineWithWords) {
  const std::optional<CodePage> cp437 = systemCodePage(437);
  ASSERT_TRUE(cp437);
  const struct {
    std::string header;
    std::string title;
  } cases[] = {
      {"\r\n   \xC9\xCD\xCD\xCD\xBB\r\n \xBA  Door games  \xBA\r\n", "Door games"},
      {"NO HEADER", ""},
      {" *** Uploads of the week! ***\r\n -- The sysop\r\n", "Uploads of the week!"},
      {" ====\r\n", ""},
      {" CP/M CDROM, Sep. 1994.  Walnut Creek CDROM.\r\n ----\r\n ZCPR3 software\r\n"
       " path: \\zsys\r\n ----\r\n",
       "ZCPR3 software"},
      {"\r\n\r\n Source Code CD-ROM, March 1994.\r\n ----\r\n compsrcs\\misc\\v.28\r\n",
       "compsrcs\\misc\\v.28"},
      {" Shareware Collection, Spring 1995.  Disc 2 of 3.\r\n ----\r\n games\\arcade\r\n",
       "games\\arcade"},
      // A banner alone is the area's name all the same.
      {" The Hobbyist CD ROM\r\n =====\r\n", "The Hobbyist CD ROM"},
      // Words that only look like a date or a disc name the area.
      {" Uploads of 1995\r\n by our users\r\n", "Uploads of 1995"},
      {" Disk utilities\r\n for DOS 3.3\r\n", "Disk utilities"},
      {" March of the penguins\r\n 1995 remake\r\n", "March of the penguins"},
      {" \x1B[1;33mColour\x1B[0m menu\r\n", "Colour menu"},
  };
  AreaHeader afterTheOthers;  // has read every area of the table before
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    Catalogue catalogue;
    catalogue.image.bytes = c.header + "A.ZIP entry\r\n";
    catalogue.image.classify();
    readCatalogue(catalogue, {});
    AreaHeader alone;
    alone.read(catalogue, Glyphs(*cp437));
    EXPECT_EQ(alone.title(), c.title);
    afterTheOthers.read(catalogue, Glyphs(*cp437));
    EXPECT_EQ(afterTheOthers.title(), c.title);
  }
}

}  // namespace
}  // namespace tavlorn
