#include "files/name_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlorn {
namespace {

TEST(MatchesPattern, MatchesWholeNamesIgnoringAsciiCase) {
  const struct {
    std::string pattern, name;
    bool expected;
  } cases[] = {
      {"WILDCAT.TXT", "wildcat.txt", true},
      {"WILDCAT.TXT", "WILDCAT.TXT.BAK", false},
      {"WILDCAT", "WILDCAT.TXT", false},
      {"", "", true},
      {"", "A", false},
      {"*", "", true},
      {"*.NFO", "release.nfo", true},
      {"*.NFO", ".NFO", true},
      {"*.NFO", "RELEASE.NFO.ZIP", false},
      {"*.*", "README", false},
      {"**", "ANY", true},
      {"A*B*C", "AxxBxxBxxC", true},
      {"A*B*C", "AxxBxxCxxB", false},
      {"*A", "AAAAB", false},
      {"GAME?.ZIP", "GAME1.ZIP", true},
      {"GAME?.ZIP", "GAME.ZIP", false},
      {"GAME?.ZIP", "GAME12.ZIP", false},
      {"?", "\xE9", true},
      // Code page bytes compare exactly: no case of them is known.
      {"\x8E*", "\x84.TXT", false},
      {"\x8E*", "\x8E.TXT", true},
      {"DISK[1-3].ZIP", "disk2.zip", true},
      {"DISK[1-3].ZIP", "DISK4.ZIP", false},
      {"[a-c]*", "Bravo", true},
      {"[A-C]*", "bravo", true},
      {"[!A-C]*", "bravo", false},
      {"[^A-C]*", "delta", true},
      {"[xyz]", "Y", true},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[!]]", "a", true},
      {"[a-]", "-", true},
      {"[-a]", "-", true},
      {"[z-a]", "m", false},
      {"[\x80-\xFF]*",
       "\xB3"
       "box",
       true},
      {"[\x80-\xFF]*", "box", false},
      // A [ without its ] is a byte like another.
      {"[A", "[a", true},
      {"[A", "A", false},
      {"*[", "x[", true},
      {"[]", "[]", true},
      {"C:\\*", "c:\\dos", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matchesPattern(c.pattern, c.name), c.expected)
        << '"' << c.pattern << "\" against \"" << c.name << '"';
  }
}

TEST(MatchesPattern, ManyStarsDoNotTryEverySplit) {
  // Trying every way to share the name among the stars would take 2^40
  // steps; taking back only the last star takes some ten thousand.
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "*a";
  pattern += "*b";
  const std::string name(255, 'a');
  EXPECT_FALSE(matchesPattern(pattern, name));
  EXPECT_TRUE(matchesPattern(pattern, name + "b"));
}

}  // namespace
}  // namespace tavlorn
