// The name order of a table: sorted whole, or taken one entry at a time.
#include "catalogue/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tavlorn {
namespace {

std::vector<Entry> table(const std::vector<std::string>& names) {
  std::vector<Entry> entries;
  entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) entries.push_back({names[i], i});
  return entries;
}

std::vector<std::string> namesOf(const std::vector<Entry>& entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const Entry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(NameOrder, TakesTheEntriesInTheOrderOfTheSortAsFarAsAsked) {
  // Names that share their first 16 bytes, or their first 8 at lengths of 9
  // to 15, that are prefixes of others, and bytes above 127, which sort
  // after every ASCII byte.
  std::vector<std::string> mixed = {"ABCDEFGHZ",
                                    "ABCDEFGHAZ",
                                    "ABCDEFGH",
                                    "ABCDEFGHA.ZIP",
                                    "ABCDEFG",
                                    "ABCDEFGH\xE9",
                                    "ZOO.ZIP",
                                    "A.ZIP",
                                    "LONGNAME-0123456789-B.ZIP",
                                    "LONGNAME-0123456789-A.ZIP",
                                    "LONGNAME-0123456789",
                                    "\x80.ZIP",
                                    "\xFF",
                                    "A",
                                    "_",
                                    "a.zip"};
  std::mt19937 random(7);
  std::vector<std::string> many;
  many.reserve(500);
  for (int i = 0; i < 500; ++i) many.push_back("F" + std::to_string(random() % 1000000) + ".ZIP");
  std::sort(many.begin(), many.end());
  many.erase(std::unique(many.begin(), many.end()), many.end());
  std::vector<std::string> sortedMany = many;
  std::vector<std::string> reversedMany(many.rbegin(), many.rend());
  std::shuffle(many.begin(), many.end(), random);
  const struct {
    const char* label;
    std::vector<std::string> names;
  } cases[] = {
      {"mixed names", mixed},        {"many in no order", many},
      {"many in order", sortedMany}, {"many in reverse order", reversedMany},
      {"one", {"ONE.ZIP"}},          {"none", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<Entry> sorted = table(c.names);
    sortEntries(sorted);
    std::vector<std::string> expected = c.names;
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; });
    EXPECT_EQ(namesOf(sorted), expected);
    // Each entry keeps its line.
    for (const Entry& entry : sorted) EXPECT_EQ(c.names[entry.line], entry.name);

    const std::vector<Entry> entries = table(c.names);
    const std::size_t size = entries.size();
    for (const std::size_t inOrder :
         {std::size_t{0}, std::min<std::size_t>(1, size), size / 2, size}) {
      NameOrder order(entries, false);
      std::vector<std::string> taken;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        taken.push_back((i < inOrder ? order.next() : order.anyNext()).name);
      }
      EXPECT_TRUE(
          std::equal(taken.begin(), taken.begin() + static_cast<long>(inOrder), expected.begin()))
          << inOrder << " taken in order";
      // Every entry once.
      std::sort(taken.begin(), taken.end());
      std::vector<std::string> all = c.names;
      std::sort(all.begin(), all.end());
      EXPECT_EQ(taken, all);
    }
  }
}

}  // namespace
}  // namespace tavlorn
