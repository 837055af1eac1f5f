// What a preview keeps of a job's new catalogue: the verdict alone for
// --check, compared piece by piece as the job lays it out.
#include "catalogue/preview_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlorn {
namespace {

TEST(PreviewOutput, TellsAChangeFromThePiecesAsTheyAreWritten) {
  const struct {
    const char* label;
    std::string before;
    std::vector<std::string> pieces;
    bool empty;  // the new catalogue holds no line: a run deletes it
    bool changes;
    bool settles;  // the difference shows while the pieces come in
  } cases[] = {
      {"the same bytes in pieces", "ab\r\ncd\r\n", {"ab\r", "\ncd\r\n"}, false, false, false},
      {"the last byte differs", "ab\r\ncd\r\n", {"ab\r\n", "cd\r\r"}, false, true, true},
      {"the first byte differs", "ab\r\n", {"xb\r\n"}, false, true, true},
      {"shorter: the old one goes on", "ab\r\ncd\r\n", {"ab\r\n"}, false, true, false},
      {"longer: more after the old end", "ab\r\n", {"ab\r\n", "cd\r\n"}, false, true, true},
      {"a difference then the same bytes again",
       "ab\r\ncd\r\n",
       {"xy\r\n", "cd\r\n"},
       false,
       true,
       true},
      {"nothing before and after", "", {}, false, false, false},
      {"an empty catalogue that a run deletes", "", {}, true, true, false},
  };
  for (const PreviewOutput::Keeps keeps :
       {PreviewOutput::Keeps::kVerdict, PreviewOutput::Keeps::kNewCatalogue}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.label);
      Catalogue catalogue;
      catalogue.image.bytes = c.before;
      const CatalogueNames names = catalogueNamesFor("/area", "FILES.BBS");
      PreviewOutput output(keeps);
      Console console;
      JobScreen screen(console);
      output.open(names, catalogue);
      std::string whole;
      for (const std::string& piece : c.pieces) {
        output.write(piece);
        whole += piece;
      }
      // A verdict that a difference has decided needs nothing more.
      EXPECT_EQ(output.settled(), keeps == PreviewOutput::Keeps::kVerdict && c.settles);
      output.close();
      output.commit(c.empty, screen);
      EXPECT_EQ(output.changes(), c.changes);
      EXPECT_EQ(output.deletes(), c.empty);
      EXPECT_EQ(output.before(), c.before);
      EXPECT_EQ(output.after(), keeps == PreviewOutput::Keeps::kVerdict ? "" : whole);
    }
  }
}

}  // namespace
}  // namespace tavlorn
