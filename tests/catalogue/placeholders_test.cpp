#include "catalogue/placeholders.h"

#include <gtest/gtest.h>

namespace tavlorn {
namespace {

TEST(IsPlaceholderDescription, KnowsTheTextsWrittenForNone) {
  for (const char* line :
       {"", "   ", "\t", "No description available", "NO DESCRIPTION AVAILABLE",
        "  no description  ", "\tNo Description\t", "Description not avaliable",
        "No ID File Found For This Archive File.", "no id file found for this archive file. ",
        "No ID File Found For This Archive File", "No description available.",
        " no description available . "}) {
    EXPECT_TRUE(isPlaceholderDescription(line)) << '"' << line << '"';
  }
}

TEST(IsPlaceholderDescription, LeavesEveryRealDescription) {
  for (const char* line :
       {"No description available..", "No description available!", ".No description available",
        "No descriptions", "No Desc", "Game: no description",
        "No description available - see README", "|07No Description", "-"}) {
    EXPECT_FALSE(isPlaceholderDescription(line)) << '"' << line << '"';
  }
}

}  // namespace
}  // namespace tavlorn
