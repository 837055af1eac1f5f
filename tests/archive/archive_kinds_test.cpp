// The archive kinds that tavlorn reads no description from, told by their
// first bytes.
#include "archive/archive_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlorn {
namespace {

using namespace std::string_literals;

// An HA member header's packed and unpacked sizes, CRC-32 and time.
const std::string kHaSizes = "\x10\x20\0\0\x30\x40\0\0\x12\x34\x56\x78\x9A\xBC\xDE\x1F"s;

TEST(ArchiveKinds, AreToldByTheirFirstBytes) {
  struct Case {
    const char* label;
    std::string head;
    const char* kind;  // nullptr: none
  } cases[] = {
      {"ARC, crunched", "\x1A\x08GAME.EXE\0\0\0\0\0"s, "an ARC archive"},
      {"ARC, stored", "\x1A\x02README.TXT\0\0\0"s, "an ARC archive"},
      {"PAK, crushed", "\x1A\x0AGAME.EXE\0\0\0\0\0"s, "a PAK archive"},
      {"PAK, distilled", "\x1A\x0BGAME.EXE\0\0\0\0\0"s, "a PAK archive"},
      {"ZOO", "ZOO 2.10 Archive.\x1A\0\0\xDC\xA7\xC4\xFD\x22\0\0\0"s, "a ZOO archive"},
      {"HA, HSC", "HA\x02\0\x22"s + kHaSizes + "\0GAME.EXE\0\x02"s, "an HA archive"},
      {"HA, a folder", "HA\x01\0\x2E"s + kHaSizes + "DOCS/\0README\0\x02"s, "an HA archive"},
      {"HA without the end of its path", "HA\x02\0\x22"s + kHaSizes + "GAME.EXE"s, nullptr},
      {"SQZ", "HLSQZ1\0\0\0"s, "an SQZ archive"},
      {"HYP, packed", "\x1AHP\x26\0\0"s, "a HYP archive"},
      {"HYP, stored", "\x1AST\x26\0\0"s, "a HYP archive"},
      {"ACE", "\x31\x5C\x1F\0\0\0\0**ACE**\x14\x14"s, "an ACE archive"},
      {"a text with ACE's tag", "RACING **ACE** 2\r\n"s, nullptr},
      {"UC2", "UC2\x1A\x01\0"s, "a UC2 archive"},
      {"RAR 1.4", "RE~^\x07\0"s, "a RAR 1.4 archive"},
      {"a text beginning with HA", "HAPPY BIRTHDAY\r\n"s, nullptr},
      {"a text beginning with HAS", "HAS IT ALL\r\n"s, nullptr},
      // A fifth byte such as a blank, 0 to 3, A to C or P to S passes HA's
      // mask; a text holds no zero byte, where an HA header ends its path with one.
      {"a text beginning with HAVE", "HAVE FUN WITH THIS GAME\r\n"s, nullptr},
      {"a text beginning with HAM", "HAM RADIO LOGBOOK 2.1\r\n"s, nullptr},
      {"byte 26 before a letter",
       "\x1A"
       "ABC"s,
       nullptr},
      {"byte 26 alone", "\x1A"s, nullptr},
      {"ZOO's words without its tag", "ZOO 2.10 Archive.\x1A\0\0\0\0\0\0"s, nullptr},
      {"cut before the tag", "ZOO 2.10 Archive.\x1A\0\0\xDC\xA7"s, nullptr},
      {"nothing", ""s, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ArchiveKind* kind = kindWithoutReader(c.head);
    EXPECT_EQ(kind == nullptr ? "none" : std::string(kind->name), c.kind ? c.kind : "none");
  }
  const ArchiveKind* arc = kindWithoutReader("\x1A\x08GAME.EXE"s);
  ASSERT_NE(arc, nullptr);
  EXPECT_EQ(noReaderFor(*arc), "an ARC archive: tavlorn reads no description from this kind");
}

}  // namespace
}  // namespace tavlorn
