// --list and --report: what they show of an area, and that they change nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue/records.h"
#include "support/exit_statuses.h"
#include "support/faulty_calls.h"
#include "support/json.h"
#include "support/recording_calls.h"
#include "support/run.h"
#include "support/string_sink.h"
#include "support/temp_dir.h"
#include "survey/view.h"

namespace tavlorn {
namespace {

using testing::Json;
using testing::RunResult;
using testing::TempDir;

constexpr std::int64_t kJanuary31 = 1706702400;  // 2024-01-31T12:00:00Z

// Two catalogues: a header, continuation lines, an empty line at an entry's
// end, a duplicate entry line with its own continuation, a placeholder, an
// entry without description, CP866 letters, a file listed in another letter
// case, a missing file, an empty one, a file no entry lists; below, an LF
// catalogue that lists a name of the first and holds HTML's special bytes.
void makeArea(const TempDir& area) {
  area.write("FILES.BBS",
             "  --- The area ---\r\n"
             "B.ZIP        Second file\r\n"
             "             more about b\r\n"
             "\r\n"
             "A.ZIP        First \x8F\xE0\xA8\xA2\xA5\xE2\r\n"
             "B.ZIP        Again, dropped\r\n"
             "             its line too\r\n"
             "GONE.ZIP     No description available\r\n"
             "E.ZIP\r\n");
  area.write("A.ZIP", "aaaaaa");
  area.write("b.zip", "bbb");
  area.write("E.ZIP", "");
  area.write("NEW.ZIP", "new!");
  area.write("EMPTY.ZIP", "");
  area.makeDirectory("sub");
  area.write("sub/files.bbs", "A.ZIP in sub\nX.ZIP <b>&\"</b>\n");
  area.write("sub/X.ZIP", "xx");
  for (const char* name : {"A.ZIP", "b.zip", "E.ZIP", "NEW.ZIP", "sub/X.ZIP"}) {
    testing::setModified(area.at(name), kJanuary31);
  }
}

const std::string kRule(79, '-');
const std::string kTotalRule(79, '=');

// A text list's second line says when it was made: the minute of the run.
std::string withoutItsTime(std::string list) {
  const std::size_t made = list.find("\r\nMade ");
  if (made != std::string::npos) list.replace(made + 7, 20, "(time)");
  return list;
}

const std::string kFirstArea = "\r\n" + kRule + "\r\nThe area\r\n" +
                               "FILES.BBS: 4 entries, 2 present, 2 missing, 9 bytes\r\n" + kRule +
                               "\r\n"
                               "B.ZIP               3 2024-01-31 Second file\r\n"
                               "                                 more about b\r\n"
                               "A.ZIP               6 2024-01-31 First \x8F\xE0\xA8\xA2\xA5\xE2\r\n"
                               "GONE.ZIP      missing            No description available\r\n"
                               "E.ZIP         missing\r\n";

TEST(Views, ShowTheAreaAsTheCataloguesHoldIt) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string output;
  } cases[] = {
      {{"--list=text"},
       kExitNormal,
       "All files\r\nMade (time)\r\n" + kFirstArea + "\r\n" + kTotalRule +
           "\r\nTotal: 1 area, 4 entries, 2 present, 2 missing, 9 bytes\r\n"},
      {{"--list=text", "/ALL", "--title=Files of the \x8F\xE0\xA8 BBS"},
       kExitNormal,
       "Files of the \x8F\xE0\xA8 BBS\r\nMade (time)\r\n" + kFirstArea + "\r\n" + kRule +
           "\r\nsub/files.bbs: 2 entries, 1 present, 1 missing, 2 bytes\r\n" + kRule +
           "\r\n"
           "A.ZIP         missing            in sub\r\n"
           "X.ZIP               2 2024-01-31 <b>&\"</b>\r\n\r\n" +
           kTotalRule + "\r\nTotal: 2 areas, 6 entries, 3 present, 3 missing, 11 bytes\r\n"},
      // New is newly come: every file here was made just now, whatever
      // date it carries; names left out by --exclude are not shown.
      {{"--list=text", "--new=3", "/ALL", "--exclude=b.*"},
       kExitNormal,
       "New files of the last 3 days\r\nMade (time)\r\n\r\n" + kRule +
           "\r\nThe area\r\nFILES.BBS: 1 entry, 1 present, 0 missing, 6 bytes\r\n" + kRule +
           "\r\nA.ZIP               6 2024-01-31 First \x8F\xE0\xA8\xA2\xA5\xE2\r\n\r\n" + kRule +
           "\r\nsub/files.bbs: 1 entry, 1 present, 0 missing, 2 bytes\r\n" + kRule +
           "\r\nX.ZIP               2 2024-01-31 <b>&\"</b>\r\n\r\n" + kTotalRule +
           "\r\nTotal: 2 areas, 2 entries, 2 present, 0 missing, 8 bytes\r\n"},
      {{"--report=text", "/ALL"},
       5,
       "FILES.BBS: line 6: B.ZIP: duplicate entry line, dropped by the next run\n"
       "FILES.BBS: GONE.ZIP: missing\n"
       "FILES.BBS: GONE.ZIP: placeholder description: No description available\n"
       "FILES.BBS: E.ZIP: empty: /E counts it as absent\n"
       "FILES.BBS: E.ZIP: empty description\n"
       "FILES.BBS: NEW.ZIP: not listed\n"
       "sub/files.bbs: A.ZIP: missing\n"
       "sub/files.bbs: A.ZIP: also listed in FILES.BBS\n"},
      // A file the sysop excludes is no upload, so nobody failed to list it.
      {{"--report=text", "--exclude=new.*"},
       5,
       "FILES.BBS: line 6: B.ZIP: duplicate entry line, dropped by the next run\n"
       "FILES.BBS: GONE.ZIP: missing\n"
       "FILES.BBS: GONE.ZIP: placeholder description: No description available\n"
       "FILES.BBS: E.ZIP: empty: /E counts it as absent\n"
       "FILES.BBS: E.ZIP: empty description\n"},
      // One directory: nothing below it counts, nothing of it is elsewhere.
      {{"--report=text"},
       5,
       "FILES.BBS: line 6: B.ZIP: duplicate entry line, dropped by the next run\n"
       "FILES.BBS: GONE.ZIP: missing\n"
       "FILES.BBS: GONE.ZIP: placeholder description: No description available\n"
       "FILES.BBS: E.ZIP: empty: /E counts it as absent\n"
       "FILES.BBS: E.ZIP: empty description\n"
       "FILES.BBS: NEW.ZIP: not listed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TempDir area;
    makeArea(area);
    const RunResult run = testing::runProgramIn(area.path(), c.arguments);
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_EQ(withoutItsTime(run.output), c.output);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.screenText(), "");
  }
}

TEST(Views, AnAreaWithNothingAmissReportsNothing) {
  TempDir area;
  area.write("FILES.BBS", "A.ZIP        First\r\n");
  area.write("A.ZIP", "a");
  // Files that --add-new refuses for good are no uploads a catalogue lacks:
  // a name with a blank, a link that leads out of the area.
  area.write("my file.txt", "mine");
  TempDir outside;
  outside.write("SHADOW", "secret");
  // (Where the system has no such links, wine for one, the rest still holds.)
  std::error_code linkError;
  std::filesystem::create_symlink(outside.at("SHADOW"), area.at("SHADOW.TXT"), linkError);
  ASSERT_TRUE(!linkError || linkError == std::errc::function_not_supported) << linkError.message();
  for (const char* form : {"--report=text", "--report=json"}) {
    const RunResult run = testing::runProgramIn(area.path(), {form, "/ALL"});
    EXPECT_EQ(run.status, kExitNormal) << form;
    if (form[9] == 't') {
      EXPECT_EQ(run.output, "");
    }
  }
}

TEST(Views, AReportNamesWhatAnEarlierCatalogueListsInAnyLetterCase) {
  TempDir tree;
  std::string first;
  std::string second;
  for (int i = 0; i < 3000; ++i) first += "F" + std::to_string(i) + ".ZIP x\r\n";
  // Every third name again, in small letters, among names of its own.
  for (int i = 0; i < 3000; ++i) {
    second += (i % 3 == 0 ? "f" + std::to_string(i) + ".zip" : "G" + std::to_string(i)) + " y\r\n";
  }
  tree.makeDirectory("a");
  tree.makeDirectory("b");
  tree.write("a/FILES.BBS", first);
  tree.write("b/FILES.BBS", second);
  const RunResult run = testing::runProgramIn(tree.path(), {"--report=json", "/ALL"});
  EXPECT_EQ(run.status, 5);
  const Json report = testing::checkedJson(run.output, "report");
  EXPECT_EQ(report["totals"]["listed_elsewhere"].number, 1000);
  EXPECT_EQ(report["totals"]["missing"].number, 6000);
  for (const Json& finding : report["findings"].items) {
    if (finding["kind"].string != "listed-elsewhere") continue;
    EXPECT_EQ(finding["path"].string, "b/FILES.BBS");
    EXPECT_EQ(finding["other"].string, "a/FILES.BBS");
    EXPECT_EQ(finding["name"].string[0], 'f');
  }
}

// The audit names what the next run will meet, and each claim holds: /E
// fails on the catalogue at a directory or a name no file may have, counts
// an empty file as absent, and a heading among the entries stays with the
// entry before it when the catalogue is sorted.
TEST(Views, TheAuditNamesWhatTheNextRunWillMeet) {
  const struct {
    const char* label;
    std::string catalogue;
    std::vector<std::string> files;  // beside A.ZIP
    std::string finding;             // the one line of the text report
    int statusOfE;                   // what `tavlorn /E` then ends with
  } cases[] = {
      {"a directory",
       "DIR.ZIP      d\r\nA.ZIP        a\r\n",
       {"DIR.ZIP/"},
       "FILES.BBS: DIR.ZIP: a directory, not a file: /E fails on it\n",
       kExitFailure},
      {"a name no file may have",
       "A+B.ZIP      p\r\nA.ZIP        a\r\n",
       {"A+B.ZIP"},
       "FILES.BBS: A+B.ZIP: a name no file may have: /E fails on it\n",
       kExitFailure},
      {"an empty file",
       "EMPTY.ZIP    e\r\nA.ZIP        a\r\n",
       {"EMPTY.ZIP="},
       "FILES.BBS: EMPTY.ZIP: empty: /E counts it as absent\n",
       kExitNormal},
      {"two spellings of one name",
       "A.ZIP        a\r\na.zip        b\r\n",
       {},
       "FILES.BBS: a.zip: the same name as A.ZIP but for letter case\n",
       kExitNormal},
      {"lines no name can begin among the entries",
       "[Top]\r\nZ.ZIP        z\r\n[Games]\r\n\tmore\r\n*** New ***\r\nA.ZIP        a\r\n",
       {"Z.ZIP"},
       "FILES.BBS: line 3: moves with Z.ZIP above it when sorted (first of 2): [Games]\n",
       kExitNormal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir area;
    area.write("FILES.BBS", c.catalogue);
    area.write("A.ZIP", "x");
    // "NAME/" is a directory, "NAME=" an empty file.
    for (const std::string& file : c.files) {
      if (file.ends_with('/')) {
        area.makeDirectory(file.substr(0, file.size() - 1));
      } else {
        area.write(file.substr(0, file.find('=')), file.ends_with('=') ? "" : "x");
      }
    }
    const RunResult report = testing::runProgramIn(area.path(), {"--report=text"});
    EXPECT_EQ(report.status, kExitWouldChange) << report.errors;
    EXPECT_EQ(report.output, c.finding);
    const RunResult json = testing::runProgramIn(area.path(), {"--report=json"});
    EXPECT_EQ(testing::checkedJson(json.output, "report")["totals"]["findings"].number, 1);

    const RunResult run = testing::runProgramIn(area.path(), {"/E"});
    EXPECT_EQ(run.status, c.statusOfE) << run.screenText();
  }
}

TEST(Views, WithoutACatalogueSayWhyAndShowNothing) {
  TempDir area;
  area.write("A.ZIP", "a");
  for (const char* form : {"--list=json", "--report=text"}) {
    const RunResult run = testing::runProgramIn(area.path(), {form});
    EXPECT_EQ(run.status, kExitNoCatalogue);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "tavlorn: no catalogue (FILES.BBS) in the current directory\n");
  }
  // A tree without one is an empty list.
  const RunResult tree = testing::runProgramIn(area.path(), {"--list=json", "/ALL"});
  EXPECT_EQ(tree.status, kExitNormal);
  EXPECT_EQ(testing::parseJson(tree.output)["totals"]["areas"].number, 0);
}

TEST(Views, TheJsonFormsFollowTheManualsSchemas) {
  TempDir area;
  makeArea(area);
  const RunResult list = testing::runProgramIn(area.path(), {"--list=json", "/ALL"});
  ASSERT_EQ(list.status, kExitNormal) << list.errors;
  const Json listed = testing::checkedJson(list.output, "list");
  EXPECT_EQ(listed["codepage"].number, 866);
  ASSERT_EQ(listed["areas"].items.size(), 2u);
  const Json& first = listed["areas"].items[0];
  EXPECT_EQ(first["path"].string, "FILES.BBS");
  EXPECT_EQ(first["counts"]["bytes"].number, 9);
  std::vector<std::string> names;
  for (const Json& entry : first["entries"].items) names.push_back(entry["name"].string);
  EXPECT_EQ(names, (std::vector<std::string>{"B.ZIP", "A.ZIP", "GONE.ZIP", "E.ZIP"}));
  EXPECT_EQ(first["title"].string, "The area");
  const Json& b = first["entries"].items[0];
  EXPECT_TRUE(b["present"].boolean);
  // The name as the directory spells it, for a link to the file.
  EXPECT_EQ(b["name"].string, "B.ZIP");
  EXPECT_EQ(b["file"].string, "b.zip");
  EXPECT_EQ(b["size"].number, 3);
  EXPECT_EQ(b["mtime"].string, "2024-01-31T12:00:00Z");
  ASSERT_EQ(b["description"].items.size(), 2u);
  EXPECT_EQ(b["description"].items[1].string, "more about b");
  EXPECT_EQ(first["entries"].items[1]["description"].items[0].string, "First Привет");
  const Json& gone = first["entries"].items[2];
  EXPECT_FALSE(gone["present"].boolean);
  EXPECT_EQ(gone["size"].kind, Json::Kind::kNull);
  EXPECT_EQ(listed["areas"].items[1]["entries"].items[1]["description"].items[0].string,
            "<b>&\"</b>");
  EXPECT_EQ(listed["totals"]["counts"]["entries"].number, 6);

  const RunResult report = testing::runProgramIn(area.path(), {"--report=json", "/ALL"});
  EXPECT_EQ(report.status, 5);
  const Json reported = testing::checkedJson(report.output, "report");
  ASSERT_EQ(reported["findings"].items.size(), 8u);
  const Json& elsewhere = reported["findings"].items[7];
  EXPECT_EQ(elsewhere["kind"].string, "listed-elsewhere");
  EXPECT_EQ(elsewhere["path"].string, "sub/files.bbs");
  EXPECT_EQ(elsewhere["other"].string, "FILES.BBS");
  EXPECT_EQ(elsewhere["line"].number, 1);
  EXPECT_EQ(reported["totals"]["findings"].number, 8);
  EXPECT_EQ(reported["totals"]["missing"].number, 2);
  EXPECT_EQ(reported["totals"]["empty_files"].number, 1);
}

// Each catalogue's dialect, as --layout=keep reads it, in the JSON report.
TEST(Views, TheJsonReportShowsHowEachCatalogueLaysOutItsEntries) {
  TempDir area;
  area.write("FILES.BBS",
             " The area\r\n"
             "GAME.ZIP     12345 01-01-95 A game\r\n"
             "                               | with sound\r\n"
             "                               | and music\r\n"
             "TOOL.ZIP     512 02-02-96 A tool\r\n");
  area.makeDirectory("sub");
  area.write("sub/FILES.BBS", "a.zip  12/15/2010\nlonger.zip  12/16/2010\n");
  const RunResult run = testing::runProgramIn(area.path(), {"--report=json", "/ALL"});
  EXPECT_EQ(run.status, 5);
  const Json report = testing::checkedJson(run.output, "report");
  ASSERT_EQ(report["areas"].items.size(), 2u);
  const Json& marked = report["areas"].items[0];
  EXPECT_EQ(marked["path"].string, "FILES.BBS");
  EXPECT_EQ(marked["layout"]["first_column"].number, 14);
  EXPECT_EQ(marked["layout"]["blanks_after_name"].number, 1);
  EXPECT_EQ(marked["layout"]["continuation_column"].number, 32);
  EXPECT_EQ(marked["layout"]["text_column"].number, 34);
  EXPECT_EQ(marked["layout"]["mark"].string, "|");
  EXPECT_EQ(marked["layout"]["line_ends"].string, "CR LF");
  const Json& gaps = report["areas"].items[1]["layout"];
  EXPECT_EQ(report["areas"].items[1]["path"].string, "sub/FILES.BBS");
  EXPECT_EQ(gaps["first_column"].kind, Json::Kind::kNull);
  EXPECT_EQ(gaps["blanks_after_name"].number, 2);
  EXPECT_EQ(gaps["continuation_column"].number, 14);
  EXPECT_EQ(gaps["mark"].kind, Json::Kind::kNull);
  EXPECT_EQ(gaps["line_ends"].string, "LF");
}

TEST(Views, DecodeTheCodePageGivenAndEscapeWhatJsonCannotHold) {
  TempDir area;
  // A CP437 drawing, and bytes that JSON and a terminal must not get raw.
  area.write("FILES.BBS",
             "BOX.ZIP      \xC9\xCD\xCD\xBB \x82t\x82\r\n"
             "             \xBA\x01\x1B[31m\xBA\r\n");
  const RunResult cp437 = testing::runProgramIn(area.path(), {"--list=json", "--codepage=437"});
  ASSERT_EQ(cp437.status, kExitNormal) << cp437.errors;
  EXPECT_NE(cp437.output.find("\"\u2554\u2550\u2550\u2557 \u00E9t\u00E9\""), std::string::npos)
      << cp437.output;
  EXPECT_NE(cp437.output.find("\"\u2551\\u0001\\u001B[31m\u2551\""), std::string::npos)
      << cp437.output;
  EXPECT_EQ(testing::checkedJson(cp437.output, "list")["codepage"].number, 437);
  // The same bytes in the default code page are CP866's.
  const RunResult cp866 = testing::runProgramIn(area.path(), {"--list=json"});
  EXPECT_NE(cp866.output.find("\"\u2554\u2550\u2550\u2557 \u0412t\u0412\""), std::string::npos)
      << cp866.output;
}

// The code page is a view's own: one process shows two areas in two code
// pages, in turn, in every form that decodes the bytes.
TEST(Views, OneProcessShowsTwoAreasInTwoCodePages) {
  const std::optional<CodePage> cp437 = systemCodePage(437);
  ASSERT_TRUE(cp437) << "the system has no code page 437";
  TempDir cyrillic;
  cyrillic.write("FILES.BBS", "\x8F\xE0\xA8.ZIP      \x8F\xE0\xA8\xA2\xA5\xE2\r\n");
  TempDir latin;
  latin.write("FILES.BBS", "\x82t\x82.ZIP      \x82t\x82 \xC9\xCD\xBB\r\n");
  Files cyrillicFiles(SystemCalls::real(), cyrillic.path());
  Files latinFiles(SystemCalls::real(), latin.path());
  testing::StringSink errors;
  const struct {
    ViewForm form;
    bool report;
    std::optional<CharacterSet> terminal;
    std::string cyrillic;  // how each area's entry shows
    std::string latin;
  } cases[] = {
      {ViewForm::kJson, false, std::nullopt, "\"При.ZIP\"", "\"été.ZIP\""},
      {ViewForm::kHtml, false, std::nullopt, ">Привет<", ">été ╔═╗<"},
      {ViewForm::kText, false, CharacterSet::kUtf8, "При.ZIP       missing            Привет",
       "été.ZIP       missing            été ╔═╗"},
      {ViewForm::kJson, true, std::nullopt, "\"name\":\"При.ZIP\"", "\"name\":\"été.ZIP\""},
      {ViewForm::kText, true, CharacterSet::kUtf8, "FILES.BBS: При.ZIP: missing",
       "FILES.BBS: été.ZIP: missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.form));
    testing::StringSink shown[3];
    const ViewContext contexts[3] = {
        {cyrillicFiles, {}, shown[0], errors, c.terminal, Glyphs()},
        {latinFiles, {}, shown[1], errors, c.terminal, Glyphs(*cp437)},
        {cyrillicFiles, {}, shown[2], errors, c.terminal, Glyphs()},
    };
    for (const ViewContext& context : contexts) {
      if (c.report) {
        showReport(context, c.form);
      } else {
        showList(context, ListRules{c.form, std::nullopt, 0, "", ""});
      }
    }
    EXPECT_NE(shown[0].bytes().find(c.cyrillic), std::string::npos) << shown[0].bytes();
    EXPECT_NE(shown[1].bytes().find(c.latin), std::string::npos) << shown[1].bytes();
    EXPECT_EQ(shown[2].bytes(), shown[0].bytes());
    if (c.form == ViewForm::kJson) {
      EXPECT_EQ(
          testing::checkedJson(shown[0].bytes(), c.report ? "report" : "list")["codepage"].number,
          866);
      EXPECT_EQ(
          testing::checkedJson(shown[1].bytes(), c.report ? "report" : "list")["codepage"].number,
          437);
    }
  }
  EXPECT_EQ(errors.bytes(), "");
}

TEST(Views, OnATerminalShowCatalogueBytesAsTheScreenDoesNeverRaw) {
  TempDir area;
  area.write("FILES.BBS", "ESC.ZIP      \x1B[2J\x9B\x8F\xE0\xA8\x07\r\n");
  for (const char* form : {"--list=text", "--report=text"}) {
    Console console;
    testing::StringSink errors;
    testing::StringSink output;
    ProgramContext context{console,     SystemCalls::real(),
                           area.path(), errors,
                           output,      DiffStyle{true, false, CharacterSet::kUtf8}};
    runProgram(context, {form});
    EXPECT_EQ(output.bytes().find('\x1B'), std::string::npos) << output.bytes();
    EXPECT_EQ(output.bytes().find('\x07'), std::string::npos) << output.bytes();
    EXPECT_EQ(output.bytes().find("\xC2\x9B"), std::string::npos) << output.bytes();
    if (form[2] == 'l') {
      EXPECT_NE(output.bytes().find("ESC.ZIP       missing            ←[2JЫПри•\r\n"),
                std::string::npos)
          << output.bytes();
    }
  }
}

// Every call that would create, change or delete a file.
std::vector<std::string> changingCalls(const testing::RecordingCalls& calls) {
  std::vector<std::string> changes;
  for (const testing::CallRecord& call : calls.records()) {
    if (call.creates || call.kind == CallKind::kWrite || call.kind == CallKind::kRename ||
        call.kind == CallKind::kLink || call.kind == CallKind::kRemove ||
        call.kind == CallKind::kCopyAccess || call.kind == CallKind::kLock) {
      changes.push_back(std::string(callKindName(call.kind)) + " " + call.path);
    }
  }
  return changes;
}

TEST(Views, NeverCreateChangeOrDeleteAFileOfTheArea) {
  TempDir area;
  makeArea(area);
  TempDir elsewhere;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--list=text", "/ALL"},
                                                    {"--list=json", "/ALL"},
                                                    {"--list=html", "/ALL", "--new=30"},
                                                    {"--report=text", "/ALL"},
                                                    {"--report=json"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    testing::RecordingCalls calls;
    const RunResult run = testing::runProgramIn(area.path(), arguments, calls);
    EXPECT_NE(run.status, kExitFailure) << run.errors;
    EXPECT_EQ(changingCalls(calls), std::vector<std::string>{});
    EXPECT_FALSE(run.output.empty());

    // With --output only that file is made, beside its target, and put in place.
    std::vector<std::string> toFile = arguments;
    toFile.push_back("--output=" + elsewhere.at("out.txt"));
    testing::RecordingCalls fileCalls;
    const RunResult written = testing::runProgramIn(area.path(), toFile, fileCalls);
    EXPECT_EQ(written.status, run.status);
    EXPECT_EQ(written.output, "");
    EXPECT_EQ(elsewhere.read("out.txt"), run.output);
    for (const testing::CallRecord& call : fileCalls.records()) {
      if (call.creates) {
        EXPECT_EQ(call.path, elsewhere.at(".out.txt.tavlorn-new"));
      }
      if (call.kind == CallKind::kRename) {
        EXPECT_EQ(call.path, elsewhere.at("out.txt"));
      }
      EXPECT_NE(call.kind, CallKind::kLink);
      EXPECT_NE(call.kind, CallKind::kRemove);
    }
  }
  EXPECT_EQ(area.list(), (std::vector<std::string>{"A.ZIP", "E.ZIP", "EMPTY.ZIP", "FILES.BBS",
                                                   "NEW.ZIP", "b.zip", "sub"}));
}

// A file system that takes no change at all, as a read-only mount.
class ReadOnlyCalls : public SystemCalls {
 public:
  int createForWriting(const std::string&) override { return refuse(); }
  int rename(const std::string&, const std::string&, bool) override { return refuse(); }
  int link(const std::string&, const std::string&) override { return refuse(); }
  int remove(const std::string&) override { return refuse(); }
  int copyAccess(int, const std::string&) override { return refuse(); }

 private:
  static int refuse() {
    errno = EROFS;
    return -1;
  }
};

TEST(Views, WorkWhereTheAreaMayOnlyBeRead) {
  TempDir area;
  makeArea(area);
  ReadOnlyCalls readOnly;
  EXPECT_EQ(testing::runProgramIn(area.path(), {"--list=html", "/ALL"}, readOnly).status,
            kExitNormal);
  EXPECT_EQ(testing::runProgramIn(area.path(), {"--report=json", "/ALL"}, readOnly).status, 5);
  // An output that cannot be made there fails at once.
  const RunResult refused =
      testing::runProgramIn(area.path(), {"--list=text", "--output=ALLFILES.TXT"}, readOnly);
  EXPECT_EQ(refused.status, kExitFailure);
  EXPECT_NE(refused.errors.find(".ALLFILES.TXT.tavlorn-new: cannot create: "), std::string::npos)
      << refused.errors;
}

TEST(Views, TheOutputFileIsReplacedWholeOrNotAtAll) {
  TempDir area;
  makeArea(area);
  TempDir published;
  published.write("ALLFILES.TXT", "yesterday's list\r\n");
  const std::string output = "--output=" + published.at("allfiles.txt");  // any letter case

  // A write that fails leaves yesterday's list, and nothing beside it.
  testing::FaultyCalls full;
  full.failNth(CallKind::kWrite, 1, ENOSPC);
  const RunResult failed =
      testing::runProgramIn(area.path(), {"--list=text", "/ALL", output}, full);
  EXPECT_EQ(failed.status, kExitFailure);
  EXPECT_TRUE(testing::screenShowsFailure(failed, "Disk full"));
  EXPECT_EQ(published.list(), std::vector<std::string>{"ALLFILES.TXT"});
  EXPECT_EQ(published.read("ALLFILES.TXT"), "yesterday's list\r\n");

  const RunResult run = testing::runProgramIn(area.path(), {"--list=text", "/ALL", output});
  EXPECT_EQ(run.status, kExitNormal) << run.errors;
  EXPECT_EQ(published.list(), std::vector<std::string>{"ALLFILES.TXT"});
  EXPECT_NE(published.read("ALLFILES.TXT").find(kFirstArea), std::string::npos);
}

TEST(Views, ACatalogueThatCannotBeReadIsNamedAndTheOthersShown) {
  TempDir area;
  makeArea(area);
  area.makeDirectory("zzz");
  area.write("zzz/FILES.BBS", "Z.ZIP z\r\n");
  TempDir published;
  published.write("ALL.TXT", "the last whole list\r\n");
  testing::FaultyCalls calls;
  calls.failPath(CallKind::kOpen, "sub/files.bbs", EACCES);
  const RunResult run = testing::runProgramIn(
      area.path(), {"--list=text", "/ALL", "--output=" + published.at("ALL.TXT")}, calls);
  EXPECT_EQ(run.status, kExitFailure);
  // Named from the start directory, as a run names a catalogue it cannot read.
  EXPECT_EQ(run.errors,
            std::string("tavlorn: sub/files.bbs: cannot open: ") + std::strerror(EACCES) + "\n");
  // An incomplete list never takes the place of a whole one.
  EXPECT_EQ(published.read("ALL.TXT"), "the last whole list\r\n");
  EXPECT_EQ(published.list(), std::vector<std::string>{"ALL.TXT"});

  const RunResult shown = testing::runProgramIn(area.path(), {"--list=json", "/ALL"}, calls);
  EXPECT_EQ(shown.status, kExitFailure);
  const Json listed = testing::checkedJson(shown.output, "list");
  ASSERT_EQ(listed["areas"].items.size(), 2u);
  EXPECT_EQ(listed["areas"].items[1]["path"].string, "zzz/FILES.BBS");
}

TEST(Views, AFullTableAndADirectoryPassedOverSetTheStatus) {
  TempDir area;
  std::string catalogue;
  for (int i = 0; i <= kMaxEntries; ++i) catalogue += "F" + std::to_string(10000 + i) + " x\r\n";
  area.write("FILES.BBS", catalogue);
  const RunResult full = testing::runProgramIn(area.path(), {"--list=json"});
  EXPECT_EQ(full.status, kExitTableFull);
  EXPECT_EQ(full.errors,
            "tavlorn: FILES.BBS: more names than the entry table holds (3300); only the first are "
            "shown; --max-entries=N raises the capacity (up to 1000000)\n");
  EXPECT_EQ(testing::checkedJson(full.output, "list")["totals"]["counts"]["entries"].number,
            kMaxEntries);
  // A greater capacity shows them all.
  const RunResult all = testing::runProgramIn(area.path(), {"--list=json", "--max-entries=5000"});
  EXPECT_EQ(all.status, kExitNormal) << all.errors;
  EXPECT_EQ(testing::checkedJson(all.output, "list")["totals"]["counts"]["entries"].number,
            kMaxEntries + 1);
  // The report does not take the names past the table for duplicates.
  const RunResult report = testing::runProgramIn(area.path(), {"--report=json"});
  EXPECT_EQ(report.status, kExitTableFull);
  EXPECT_EQ(testing::checkedJson(report.output, "report")["totals"]["duplicate_lines"].number, 0);

  TempDir tree;
  tree.write("FILES.BBS", "A.ZIP a\r\n");
  tree.write("A.ZIP", "a");
  tree.makeDirectory("locked");
  testing::FaultyCalls calls;
  calls.failPath(CallKind::kListDirectory, "locked", EACCES);
  const RunResult passed = testing::runProgramIn(tree.path(), {"--report=text", "/ALL"}, calls);
  EXPECT_EQ(passed.status, kExitLeftAsItIs);
  // The report says so itself, where the directory's catalogues would have come.
  EXPECT_EQ(passed.output,
            std::string("locked: passed over: cannot list: ") + std::strerror(EACCES) + "\n");
  EXPECT_EQ(passed.errors,
            std::string("tavlorn: locked: cannot list: ") + std::strerror(EACCES) + "\n");
}

// A view whose walk passed over a directory says so in itself, where the
// directory's catalogues would have come, so that a page or a list put in
// place with --output never looks whole when it is not: status 4, or 5 for
// an audit with findings.
TEST(Views, AViewThatPassedOverADirectorySaysSoInItself) {
  TempDir tree;
  tree.write("FILES.BBS", "A.ZIP a\r\n");
  tree.write("A.ZIP", "a");
  tree.makeDirectory("locked");
  tree.write("locked/FILES.BBS", "L.ZIP l\r\n");
  tree.makeDirectory("twice");
  tree.write("twice/files.bbs", "S.ZIP s\r\n");
  // Where one name is one file in any case, this one catalogue finds nothing amiss.
  tree.write("twice/FILES.BBS", "T.ZIP t\r\n");
  tree.write("twice/T.ZIP", "t");
  const bool twoSpellings = tree.list("twice").size() == 3;
  const std::string twice =
      "twice: holds two catalogues, FILES.BBS and files.bbs: neither is "
      "read or changed";
  const struct {
    const char* form;
    int status;
    std::vector<std::string> shown;  // what the view holds
  } cases[] = {
      {"--list=text",
       kExitLeftAsItIs,
       {"locked\r\nPassed over: cannot list: Permission denied\r\n\r\n",
        twoSpellings ? "1 byte, 2 directories passed over\r\n"
                     : "2 bytes, 1 directory passed over\r\n"}},
      {"--list=json",
       kExitLeftAsItIs,
       {"\"passed_over\":[\n{\"path\":\"locked\",\"reason\":\"cannot list: Permission denied\"}"}},
      {"--list=html",
       kExitLeftAsItIs,
       {"<h2>locked</h2>\n<p class=\"counts\">Passed over: cannot list: Permission denied</p>"}},
      {"--report=text", kExitLeftAsItIs, {"locked: passed over: cannot list: Permission denied\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    TempDir out;
    testing::FaultyCalls calls;
    calls.failPath(CallKind::kListDirectory, "/locked", EACCES);
    const RunResult run =
        testing::runProgramIn(tree.path(), {c.form, "/ALL", "--output=" + out.at("view")}, calls);
    EXPECT_EQ(run.status, c.status) << run.errors;
    std::string view = out.read("view");
    // The text list breaks a line too wide, the further one begun under the
    // reason or the totals: joined again, whatever its indentation.
    const std::string broken = "\r\n ";
    for (std::size_t at = view.find(broken); at != std::string::npos; at = view.find(broken)) {
      const std::size_t text = view.find_first_not_of(' ', at + 2);
      view.replace(at, (text == std::string::npos ? view.size() : text) - at, " ");
    }
    for (const std::string& shown : c.shown) {
      EXPECT_NE(view.find(shown), std::string::npos) << shown << " is not in:\n" << view;
    }
    EXPECT_NE(run.errors.find("tavlorn: locked: cannot list: Permission denied\n"),
              std::string::npos)
        << run.errors;
    if (twoSpellings) {
      EXPECT_NE(view.find(twice.substr(twice.find(": ") + 2)), std::string::npos) << view;
      EXPECT_NE(run.errors.find("tavlorn: " + twice + "\n"), std::string::npos) << run.errors;
      EXPECT_EQ(view.find("T.ZIP"), std::string::npos) << view;
      EXPECT_EQ(view.find("S.ZIP"), std::string::npos) << view;
    }
  }
  // An audit with findings ends with 5 all the same.
  tree.write("FILES.BBS", "A.ZIP a\r\nGONE.ZIP g\r\n");
  testing::FaultyCalls calls;
  calls.failPath(CallKind::kListDirectory, "/locked", EACCES);
  EXPECT_EQ(testing::runProgramIn(tree.path(), {"--report=json", "/ALL"}, calls).status,
            kExitWouldChange);
}

// In a tree as alone, the audit names a listed name that is a directory
// (the area's own, its parent, one further up), since /E fails on it.
TEST(Views, TheAuditOfATreeNamesTheDirectoriesThatEFailsOn) {
  for (const char* name : {"..", ".", "../.."}) {
    SCOPED_TRACE(name);
    TempDir tree;
    tree.makeDirectory("area");
    tree.write("area/FILES.BBS", std::string(name) + "           the parent\r\nA.ZIP        a\r\n");
    tree.write("area/A.ZIP", "a");
    const RunResult report = testing::runProgramIn(tree.path(), {"--report=text", "/ALL"});
    EXPECT_EQ(report.output, "area/FILES.BBS: " + std::string(name) +
                                 ": a directory, not a file: /E fails on it\n");
    EXPECT_EQ(testing::runProgramIn(tree.path(), {"/E", "/ALL"}).status, kExitFailure);
  }
}

// The text list is the classic ALLFILES.TXT: no line wider than 79
// columns on a screen or a printer, where a tab advances to the next
// multiple of 8, whatever the area's path and its catalogue's dialect; a
// heading too wide is broken, a tab written as the blanks it moves over.
TEST(Views, EveryLineOfTheTextListFitsEightyColumns) {
  const std::string longName = std::string(86, 'N') + ".ZIP";
  const struct {
    const char* label;
    std::string area;
    std::string catalogue;
    std::vector<std::string> shown;  // lines, or runs of them, the list holds
  } cases[] = {
      {"an area deep in the tree",
       "cdrom/walnut-creek/cpm-1994/beehive/teseract/",
       "A.ZIP        a\r\n",
       {"\r\ncdrom/walnut-creek/cpm-1994/beehive/teseract/FILES.BBS:\r\n"
        "  1 entry, 1 present, 0 missing, 1 byte\r\n"}},
      {"a catalogue that indents its further lines with tabs",
       "tabs/",
       "A.ZIP        a\r\n\t\t" + std::string(40, 'w') + " " + std::string(5, 'w') + "\r\n",
       {"\r\n" + std::string(48, ' ') + std::string(31, 'w') + "\r\n" + std::string(33, ' ') +
        std::string(9, 'w') + " wwwww\r\n"}},
      {"a name wider than a line",
       "long/",
       longName + " l\r\nA.ZIP        a\r\n",
       {"\r\n" + longName.substr(0, 79) + "\r\n" + longName.substr(79) +
        "\r\n              missing            l\r\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir tree;
    tree.makeDirectory(c.area.substr(0, c.area.size() - 1));
    tree.write(c.area + "FILES.BBS", c.catalogue);
    tree.write(c.area + "A.ZIP", "a");
    const RunResult run = testing::runProgramIn(tree.path(), {"--list=text", "/ALL"});
    EXPECT_EQ(run.status, kExitNormal) << run.errors;
    std::size_t columns = 0;
    std::string line;
    for (const char byte : run.output) {
      if (byte == '\n') {
        EXPECT_LE(columns, 80u) << line;  // the CR of CR LF counted
        columns = 0;
        line.clear();
        continue;
      }
      columns = byte == '\t' ? (columns / 8 + 1) * 8 : columns + 1;
      line += byte;
    }
    for (const std::string& shown : c.shown) {
      EXPECT_NE(run.output.find(shown), std::string::npos) << shown << " is not in:\n"
                                                           << run.output;
    }
  }
}

// A view of a catalogue that holds more names than the entry table says in
// itself that it shows only the first ones, so that a list put in place
// with --output never looks whole when it is not: status 2.
TEST(Views, AViewOfAFullTableSaysSoInItself) {
  TempDir area;
  area.write("FILES.BBS", "A.ZIP a\r\nB.ZIP b\r\nC.ZIP c\r\n");
  const struct {
    const char* form;
    std::string shown;  // what the view holds
  } cases[] = {
      {"--list=text",
       "FILES.BBS: 2 entries, 0 present, 2 missing, 0 bytes\r\n"
       "Only the first 2 entries: the catalogue holds more than the entry table\r\n" +
           kRule + "\r\n"},
      {"--list=json", "\"title\":null,\"table_full\":true,\"entries\":["},
      {"--list=html",
       "<p class=\"counts\">2 files, 2 missing, entry table full</p>\n<p class=\"full\">Only the "
       "first 2 entries: the catalogue holds more than the entry table.</p>"},
      {"--report=text",
       "FILES.BBS: only the first 2 entries audited: the catalogue holds more than the entry "
       "table\nFILES.BBS: A.ZIP: missing\n"},
      {"--report=json", "{\"path\":\"FILES.BBS\",\"table_full\":true,\"layout\":"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    TempDir out;
    const RunResult run = testing::runProgramIn(
        area.path(), {c.form, "--max-entries=2", "--output=" + out.at("view")});
    EXPECT_EQ(run.status, kExitTableFull) << run.errors;
    const std::string view = out.read("view");
    EXPECT_NE(view.find(c.shown), std::string::npos) << c.shown << " is not in:\n" << view;
    // With room for every name it is whole, and says so where it has a place for it.
    const RunResult whole = testing::runProgramIn(area.path(), {c.form});
    EXPECT_EQ(whole.output.find("only the first"), std::string::npos) << whole.output;
    EXPECT_EQ(whole.output.find("Only the first"), std::string::npos) << whole.output;
    EXPECT_EQ(whole.output.find("\"table_full\":true"), std::string::npos) << whole.output;
  }
}

// The text report is a diagnostic for the sysop: in a file or a pipe (a
// cron mail) too it shows catalogue bytes as a log does, never a control
// byte raw, bytes from 128 as the area's characters in UTF-8 (unchanged
// where the locale is a DOS code page), paths as the file system spells
// them.
TEST(Views, TheTextReportShowsCatalogueBytesAsALogDoes) {
  TempDir tree;
#ifdef _WIN32
  // A Windows name goes through a code page: the path shows as it is.
  const std::string area = "games";
#else
  // A POSIX name is bytes: shown as UTF-8 where it is UTF-8.
  const std::string area = "\xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B";  // "игры" in UTF-8
#endif
  tree.makeDirectory(area);
  tree.write(area + "/FILES.BBS",
             "A.ZIP        a\r\n\x1B[44m\xCD\xCD Games \xCD\xCD\r\nB.ZIP        b\r\n");
  tree.write(area + "/A.ZIP", "a");
  tree.write(area + "/B.ZIP", "b");
  const std::string utf8 =
      area + "/FILES.BBS: line 2: moves with A.ZIP above it when sorted: " +
      "\xE2\x86\x90[44m\xE2\x95\x90\xE2\x95\x90 Games \xE2\x95\x90\xE2\x95\x90\n";
  const struct {
    CharacterSet locale;
    bool toFile;
    std::string report;
  } cases[] = {
      {CharacterSet::kUtf8, false, utf8},
      {CharacterSet::kUtf8, true, utf8},
      // The C locale: a log is UTF-8 all the same.
      {CharacterSet::kOther, false, utf8},
      {CharacterSet::kDosCodePage, false,
       area + "/FILES.BBS: line 2: moves with A.ZIP above it when sorted: ?[44m\xCD\xCD Games " +
           "\xCD\xCD\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.locale));
    TempDir out;
    std::vector<std::string> arguments = {"--report=text", "/ALL"};
    if (c.toFile) arguments.push_back("--output=" + out.at("report.txt"));
    Console console;
    testing::StringSink errors;
    testing::StringSink output;
    ProgramContext context{console,     SystemCalls::real(),
                           tree.path(), errors,
                           output,      DiffStyle{false, false, c.locale}};
    EXPECT_EQ(static_cast<int>(runProgram(context, arguments)), kExitWouldChange) << errors.bytes();
    EXPECT_EQ(c.toFile ? out.read("report.txt") : output.bytes(), c.report);
  }
}

// A dialect's further lines (a tab, "+", "|", ">" in front) belong to the
// entry before them, and are no finding; a heading among the entries is,
// once a catalogue, within a screen's width.
TEST(Views, TheAuditNamesHeadingsAmongTheEntriesButNotADialectsFurtherLines) {
  const struct {
    std::string between;  // the lines between A.ZIP and B.ZIP
    std::string report;
  } cases[] = {
      {"\tmore\r\n\t\tand more\r\n", ""},
      {"+ more\r\n", ""},
      {"| more\r\n", ""},
      {"> more\r\n", ""},
      {"=====\r\n", "FILES.BBS: line 2: moves with A.ZIP above it when sorted: =====\n"},
      {"[" + std::string(100, '=') + "]\r\n",
       "FILES.BBS: line 2: moves with A.ZIP above it when sorted: [" + std::string(17, '=') +
           "...\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.between);
    TempDir area;
    area.write("FILES.BBS", "A.ZIP        a\r\n" + c.between + "B.ZIP        b\r\n");
    area.write("A.ZIP", "a");
    area.write("B.ZIP", "b");
    const RunResult report = testing::runProgramIn(area.path(), {"--report=text"});
    EXPECT_EQ(report.status, c.report.empty() ? kExitNormal : kExitWouldChange);
    EXPECT_EQ(report.output, c.report);
    EXPECT_LE(report.output.size(), 80u);
    const Json json = testing::checkedJson(
        testing::runProgramIn(area.path(), {"--report=json"}).output, "report");
    EXPECT_EQ(json["totals"]["kept_lines"].number, c.report.empty() ? 0 : 1);
  }
}

}  // namespace
}  // namespace tavlorn
