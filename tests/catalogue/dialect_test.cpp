// What the lines of a catalogue say of its dialect.
#include "catalogue/dialect.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/reader.h"

namespace tavlorn {
namespace {

Dialect dialectOf(const std::string& bytes) {
  Catalogue catalogue;
  catalogue.image.bytes = bytes;
  catalogue.image.classify();
  EXPECT_TRUE(readCatalogue(catalogue, {}));
  return detectDialect(catalogue);
}

TEST(Dialect, IsReadFromTheColumnsAndTheFurtherLinesOfTheEntries) {
  const std::string thirteen(13, ' ');
  const struct {
    const char* label;
    std::string catalogue;
    int firstColumn;
    int blanksAfterName;
    std::string continuation;
    char mark;
  } cases[] = {
      {"nothing after the names: the columns' layout", "A.ZIP\r\nB.ZIP\r\n", 14, 1, thirteen, 0},
      {"the DOS layout; a long name shows the blanks after a name that fills the field",
       "A.ZIP        a\r\nB.ZIP        b\r\nVERYLONGNAME.ZIP  c\r\n             d\r\n", 14, 2,
       thirteen, 0},
      {"column 15: 12-character names followed by two blanks",
       "LONGNAME.ZIP  a\r\nA.ZIP         b\r\nBB.ZIP        c\r\n", 15, 1, std::string(14, ' '), 0},
      {"entries without text show their column where their blanks end",
       "ALIAS.COM    \r\nCD.COM       \r\nX.ZIP   x\r\n", 14, 1, thirteen, 0},
      {"the same blanks after every name, wherever it ends",
       "2all.zip  12/15/2010\r\n                                 text\r\n"
       "4btmutil.zip  12/16/2010\r\n                                 more\r\n"
       "ab.zip  12/17/2010\r\n",
       0, 2, std::string(33, ' '), 0},
      {"further lines behind a mark; a drawing among them does not decide",
       "GAME.ZIP     1 01-01-95 x\r\n                               | one\r\n"
       "                               | two\r\n"
       "                                  +--+\r\n",
       14, 1, std::string(31, ' ') + "| ", '|'},
      {"further lines behind a tab; a heading and an ANSI line show no beginning to take",
       "A.ZIP a\r\n\tone\r\n\ttwo\r\n[Heading]\r\nBB.ZIP b\r\n\x1B[1mx\r\n\x1B[0my\r\n", 0, 1, "\t",
       '\t'},
      {"lines that all begin with their text: further lines under the first",
       "A.ZIP        a\r\n\x1B[1mx\r\n*** New ***\r\n", 14, 1, thirteen, 0},
      {"the header's lines do not count", " A header\r\n path: \\files\r\nA.ZIP      a\r\n", 12, 1,
       std::string(11, ' '), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Dialect dialect = dialectOf(c.catalogue);
    EXPECT_EQ(dialect.firstColumn, c.firstColumn);
    EXPECT_EQ(dialect.blanksAfterName, c.blanksAfterName);
    EXPECT_EQ(dialect.continuation, c.continuation);
    EXPECT_EQ(dialect.mark, c.mark);
    EXPECT_FALSE(dialect.lineFeedEnds);
  }
  EXPECT_TRUE(dialectOf("A.ZIP a\n").lineFeedEnds);
}

TEST(Dialect, PlacesAFirstLineAndGivesTheColumnsItShows) {
  Dialect columns;
  columns.firstColumn = 15;
  columns.blanksAfterName = 1;
  EXPECT_EQ(columns.blanksAfter("A.ZIP"), 9u);
  EXPECT_EQ(columns.blanksAfter("LONGNAME.ZIP"), 2u);
  EXPECT_EQ(columns.blanksAfter("LONGERNAME.ZIP"), 1u);
  Dialect gaps;
  gaps.firstColumn = 0;
  gaps.blanksAfterName = 2;
  EXPECT_EQ(gaps.blanksAfter("A.ZIP"), 2u);

  Dialect marked;
  marked.continuation = std::string(31, ' ') + "| ";
  EXPECT_EQ(marked.continuationColumn(), 32u);
  EXPECT_EQ(marked.textColumn(), 34u);
  Dialect tabbed;
  tabbed.continuation = "\t";
  EXPECT_EQ(tabbed.continuationColumn(), 1u);
  EXPECT_EQ(tabbed.textColumn(), 2u);

  EXPECT_EQ(withoutMark("| text", '|'), "text");
  EXPECT_EQ(withoutMark("\ttext", '\t'), "text");
  EXPECT_EQ(withoutMark("+ text", '|'), "+ text");
  EXPECT_EQ(withoutMark("|", '|'), "");
}

}  // namespace
}  // namespace tavlorn
