#include "app/switches.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/command_line.h"
#include "support/failure_matchers.h"

namespace tavlorn {
namespace {

Switches decode(const std::vector<std::string>& arguments) {
  return parseSwitches(readCommandLine(arguments).commandText);
}

TEST(ParseSwitches, DecodesSwitchesAnywhereWithTheirNumbers) {
  struct Case {
    std::vector<std::string> arguments;
    int first, next;
    std::optional<int> limit;
    bool pr, e, n, s, all;
  };
  const Case cases[] = {
      {{}, 14, 14, std::nullopt, false, false, false, false, false},
      {{"/f20", "/d30", "pr"}, 20, 30, std::nullopt, true, false, false, false, false},
      {{"/F20/D30"}, 20, 30, std::nullopt, false, false, false, false, false},
      {{"/F"}, 0, 14, std::nullopt, false, false, false, false, false},
      {{"/K"}, 14, 14, 0, false, false, false, false, false},
      {{"/K120"}, 14, 14, 120, false, false, false, false, false},
      {{"/F20.6"}, 21, 14, std::nullopt, false, false, false, false, false},
      {{"/F-3"}, -3, 14, std::nullopt, false, false, false, false, false},
      {{"/F10", "/F20"}, 10, 14, std::nullopt, false, false, false, false, false},
      {{"/E", "/N", "/S", "/ALL"}, 14, 14, std::nullopt, false, true, true, true, true},
      {{"/CPROMO.TXT"}, 14, 14, std::nullopt, true, false, false, false, false},  // PR inside a
                                                                                  // file name
      {{"/T\"A /D5 B\"", "/D7"},
       14,
       5,
       std::nullopt,
       false,
       false,
       false,
       false,
       false},  // the first /D counts
      {{"/N/S"}, 14, 14, std::nullopt, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Switches switches = decode(c.arguments);
    const Settings& o = switches.settings;
    EXPECT_EQ(o.firstColumn, c.first);
    EXPECT_EQ(o.nextColumn, c.next);
    EXPECT_EQ(o.descriptionLimit, c.limit);
    EXPECT_EQ(o.descriptionOnNextLine, c.pr);
    EXPECT_EQ(o.existOnly, c.e);
    EXPECT_EQ(o.stripSizeAndDate, c.n);
    EXPECT_EQ(o.stripCounters, c.s);
    EXPECT_EQ(switches.allDirectories, c.all);
  }
}

TEST(ParseSwitches, NumbersBeyondSixteenBitsFail) {
  EXPECT_FAILS_WITH(ErrorCode::kOverflow, decode({"/F99999"}));
  EXPECT_FAILS_WITH(ErrorCode::kOverflow, decode({"/K40000"}));
}

TEST(ParseSwitches, TakesThePrefixTextAndTheExtraLinesFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string prefix;
    std::string file;
  };
  const Case cases[] = {
      {{"/T\"new file\""}, "NEW FILE", ""},
      {{"/T\"\""}, "", ""},
      {{"/T\"open /N"}, "OPEN /N", ""},
      {{"/TNEW FILE"}, "NEW FILE", ""},    // the shell took the quotes
      {{"/T'new file'"}, "NEW FILE", ""},  // as the help screen shows it
      {{"/N/T'NEW' X"}, "NEW", ""},        // no double quote at all
      {{"/N/TNEW X"}, "NEW", ""},
      {{"/cadd.txt", "/n"}, "", "ADD.TXT"},
      {{"/CADD.TXT"}, "", "ADD.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Settings o = decode(c.arguments).settings;
    const bool prefixed = c.arguments[0].find("/T") != std::string::npos ||
                          c.arguments[0].find("/t") != std::string::npos;
    EXPECT_EQ(o.prefix, prefixed ? std::optional<Text>(c.prefix) : std::nullopt);
    EXPECT_EQ(o.extraLinesFile, c.file.empty() ? std::nullopt : std::optional<std::string>(c.file));
  }
}

TEST(ReadCommandLine, JoinsUpperCasesAndTakesLongOptionsApart) {
  EXPECT_EQ(readCommandLine({"  /n", "pr"}).commandText, "/N PR");
  EXPECT_EQ(readCommandLine({"/t\xE1new", "x "}).commandText, "/T\"\xE1NEW\" X ");
  EXPECT_EQ(readCommandLine({"/T\"A\"B"}).commandText, "/T\"A\"B");
  EXPECT_EQ(readCommandLine({"/T'"}).commandText, "/T\"'\"");
  const CommandLine help = readCommandLine({"/N", "--help", "--version"});
  EXPECT_EQ(help.options.longOption, LongOption::kHelp);
  EXPECT_EQ(help.commandText, "/N");
  EXPECT_EQ(readCommandLine({"--version"}).options.longOption, LongOption::kVersion);
  EXPECT_EQ(readCommandLine({"-h"}).options.longOption, LongOption::kHelp);
  EXPECT_EQ(readCommandLine({"?"}).options.longOption, LongOption::kNone);
}

// The addresses a list may link its files under: a web or FTP server's, or
// one relative to where the page or the feed is published.
TEST(ReadCommandLine, TakesTheLinksAReaderCanDownloadFrom) {
  for (const char* link :
       {"https://bbs.example/files", "HTTP://bbs.example", "ftp://ftp.example/pub", "/files",
        "../files/", "files", "//cdn.example/f", "a/b:c", "?area=1"}) {
    const CommandLine line = readCommandLine({"--list=html", std::string("--link=") + link});
    EXPECT_EQ(line.refusal, "") << link;
    EXPECT_EQ(line.options.link, link);
  }
}

}  // namespace
}  // namespace tavlorn
