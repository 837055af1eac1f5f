/*
 * Checks how arguments become options in two steps: readCommandLine() joins them into one
 * upper-case command text and takes the long options out, then parseOptions() finds the switches
 * in that text. Most tests go through decode(), which chains the two, so their results include the
 * quoting and upper-casing of the first step. Flags are -1 when set and 0 when not.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "support/failure_matchers.h"

namespace tavlorn {
namespace {

Options decode(const std::vector<std::string>& arguments) {
  return parseOptions(readCommandLine(arguments).commandText);
}

TEST(ParseOptions, DecodesSwitchesAnywhereWithTheirNumbers) {
  struct Case {
    std::vector<std::string> arguments;
    int first, next, limit, drop, pr, e, n, s, all;
  };
  // The numbers follow the order of the fields above. A switch without a number gives 0 and not
  // the default, so /F turns 14 into 0, while /K sets its flag with a limit of 0. Fractions are
  // rounded, 20.6 to 21, and the first of two equal switches counts.
  const Case cases[] = {
      {{}, 14, 14, 0, 0, 0, 0, 0, 0, 0},
      {{"/f20", "/d30", "pr"}, 20, 30, 0, 0, -1, 0, 0, 0, 0},
      {{"/F20/D30"}, 20, 30, 0, 0, 0, 0, 0, 0, 0},
      {{"/F"}, 0, 14, 0, 0, 0, 0, 0, 0, 0},
      {{"/K"}, 14, 14, 0, -1, 0, 0, 0, 0, 0},
      {{"/K120"}, 14, 14, 120, -1, 0, 0, 0, 0, 0},
      {{"/F20.6"}, 21, 14, 0, 0, 0, 0, 0, 0, 0},
      {{"/F-3"}, -3, 14, 0, 0, 0, 0, 0, 0, 0},
      {{"/F10", "/F20"}, 10, 14, 0, 0, 0, 0, 0, 0, 0},
      {{"/E", "/N", "/S", "/ALL"}, 14, 14, 0, 0, 0, -1, -1, -1, -1},
      {{"/CPROMO.TXT"}, 14, 14, 0, 0, -1, 0, 0, 0, 0},  // PR inside a file name
      {{"/T\"A /D5 B\"", "/D7"}, 14, 5, 0, 0, 0, 0, 0, 0, 0},  // the first /D counts
      {{"/N/S"}, 14, 14, 0, 0, 0, 0, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Options o = decode(c.arguments);
    EXPECT_EQ(o.firstColumn, c.first);
    EXPECT_EQ(o.nextColumn, c.next);
    EXPECT_EQ(o.descriptionLimit, c.limit);
    EXPECT_EQ(o.dropLongDescriptions, c.drop);
    EXPECT_EQ(o.descriptionOnNextLine, c.pr);
    EXPECT_EQ(o.existOnly, c.e);
    EXPECT_EQ(o.stripSizeAndDate, c.n);
    EXPECT_EQ(o.stripCounters, c.s);
    EXPECT_EQ(o.allDirectories, c.all);
  }
}

// Both numbers lie above 32767, the largest signed 16-bit value; 40000 would still fit an unsigned
// one.
TEST(ParseOptions, NumbersBeyondSixteenBitsFail) {
  EXPECT_FAILS_WITH(Message::kOverflow, decode({"/F99999"}));
  EXPECT_FAILS_WITH(Message::kOverflow, decode({"/K40000"}));
}

TEST(ParseOptions, TakesThePrefixTextAndTheExtraLinesFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string prefix;
    std::string file;
  };
  // An argument that begins with /T is taken whole, blanks included. When /T follows another
  // switch in the same argument, as in /N/TNEW X, the text ends at the blank.
  const Case cases[] = {
      {{"/T\"new file\""}, "NEW FILE", ""},
      {{"/T\"\""}, "", ""},
      {{"/T\"open /N"}, "OPEN /N", ""},
      {{"/TNEW FILE"}, "NEW FILE", ""},           // the shell took the quotes
      {{"/T'new file'"}, "NEW FILE", ""},         // as the help screen shows it
      {{"/N/T'NEW' X"}, "NEW", ""},               // no double quote at all
      {{"/N/TNEW X"}, "NEW", ""},
      {{"/cadd.txt", "/n"}, "", "ADD.TXT"},
      {{"/CADD.TXT"}, "", "ADD.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Options o = decode(c.arguments);
    EXPECT_EQ(o.prefixText, c.prefix);
    // The expected flag is read from the first argument, so a new row must have its /T there. An
    // empty text still sets the flag, as the /T"" row shows.
    EXPECT_EQ(o.addPrefix, c.arguments[0].find("/T") != std::string::npos ||
                                   c.arguments[0].find("/t") != std::string::npos
                               ? -1
                               : 0);
    EXPECT_EQ(o.extraLinesFile, c.file);
    // An empty name in a row means that /C was not given.
    EXPECT_EQ(o.addExtraLines, c.file.empty() ? 0 : -1);
  }
}

TEST(ReadCommandLine, JoinsUpperCasesAndTakesLongOptionsApart) {
  // Blanks at the very start go and the arguments are joined by one blank; the next line shows
  // that a blank at the end stays.
  EXPECT_EQ(readCommandLine({"  /n", "pr"}).commandText, "/N PR");
  EXPECT_EQ(readCommandLine({"/t\xE1new", "x "}).commandText, "/T\"\xE1NEW\" X ");
  EXPECT_EQ(readCommandLine({"/T\"A\"B"}).commandText, "/T\"A\"B");
  EXPECT_EQ(readCommandLine({"/T'"}).commandText, "/T\"'\"");
  // The first long option is the one reported, and both are gone from the command text.
  const CommandLine help = readCommandLine({"/N", "--help", "--version"});
  EXPECT_EQ(help.longOption, LongOption::kHelp);
  EXPECT_EQ(help.commandText, "/N");
  EXPECT_EQ(readCommandLine({"--version"}).longOption, LongOption::kVersion);
  EXPECT_EQ(readCommandLine({"-h"}).longOption, LongOption::kHelp);
  // A lone question mark is not a long option, although it asks for help too.
  EXPECT_EQ(readCommandLine({"?"}).longOption, LongOption::kNone);
}

}  // namespace
}  // namespace tavlorn
