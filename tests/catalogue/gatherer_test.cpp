// An entry's description lines as the composer takes them.
#include "catalogue/gatherer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "catalogue/entry_format.h"
#include "catalogue/reader.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

// An entry that is only measured counts as the one gathered would, whatever
// its lines: none, empty ones, blanks only, blanks at either end, the last
// without a line end; in a plain catalogue, one that holds a byte 0, one of
// the LF rule, and with the lines of a /C file merged in.
TEST(Gatherer, MeasuresAnEntryAsItsGatheredLinesCount) {
  const std::string lines =
      "  header\r\n"
      "A.ZIP\r\n"
      "B.ZIP   first   \r\n"
      "\r\n"
      "      \r\n"
      "   second  \r\n"
      "C.ZIP x\r\n"
      "  \r\n"
      "D.ZIP  last line, no line end";
  std::string withZero = lines;
  withZero.insert(withZero.find("second"), 1, '\0');
  std::string lineFeeds;
  for (const char c : lines) {
    if (c != '\r') lineFeeds += c;
  }
  testing::TempDir dir;
  dir.write("EXTRA.TXT", "   second  \r\nadded by /C\r\n");
  const struct {
    const char* label;
    std::string bytes;
    std::optional<std::string> extraLines;
  } cases[] = {{"plain", lines, {}},
               {"with a byte 0", withZero, {}},
               {"LF rule", lineFeeds, {}},
               {"with /C", lines, dir.at("EXTRA.TXT")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Catalogue catalogue;
    catalogue.image.bytes = c.bytes;
    catalogue.image.classify();
    ASSERT_TRUE(readCatalogue(catalogue, {}));
    ASSERT_EQ(catalogue.entries.size(), 4u);
    Files files(SystemCalls::real(), dir.path());
    DescriptionGatherer gathered(catalogue.image, files, c.extraLines);
    DescriptionGatherer measured(catalogue.image, files, c.extraLines);
    for (const Entry& entry : catalogue.entries) {
      SCOPED_TRACE(entry.name);
      EXPECT_EQ(measured.measure(entry), descriptionLength(gathered.gather(entry)));
    }
  }
}

}  // namespace
}  // namespace tavlorn
