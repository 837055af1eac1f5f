// .TIC files as tossers write them, and as careless scripts do.
#include "archive/tic_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "basic/crc32.h"

namespace tavlorn {
namespace {

using Lines = std::vector<std::string>;

// What a tosser writes: every keyword of the format, CR LF line ends.
const std::string kTossed =
    "Area PDNBASIC\r\n"
    "Areadesc Basic sources\r\n"
    "Origin 2:5020/1\r\n"
    "From 2:5020/1\r\n"
    "To Sysop, 2:5020/2\r\n"
    "File GAME.ZIP\r\n"
    "Lfile Game Deluxe.zip\r\n"
    "Replaces GAME.ZIP\r\n"
    "Desc Space Blaster, short\r\n"
    "LDesc Space Blaster v1.0\r\n"
    "LDesc\r\n"
    "LDesc    Shoot the \x1B[1;33m\xB0\xB1\xB2 aliens\x1B[0m  \r\n"
    "Size 1234\r\n"
    "Date 1700000000\r\n"
    "Crc 1A2B3C4D\r\n"
    "Path 2:5020/1 1700000000 Tue Nov 14 22:13:20 2023 UTC\r\n"
    "Seenby 2:5020/2\r\n"
    "Pw SECRET\r\n";

struct TicCase {
  const char* label;
  std::string bytes;
  std::string file, longName;
  Lines description;
  std::optional<std::uint32_t> crc;
  std::optional<std::uint64_t> size;
  bool usable = true;
};

TEST(ReadTicFile, TakesTheFieldsAnUploadNeeds) {
  const TicCase cases[] = {
      {"a tosser's file, LDesc lines in order with their own blanks, escapes gone",
       kTossed,
       "GAME.ZIP",
       "Game Deluxe.zip",
       {"Space Blaster v1.0", "", "   Shoot the \xB0\xB1\xB2 aliens"},
       0x1A2B3C4D,
       1234},
      {"Desc only, LF ends, keywords in any case, lower-case hex, leading zeros",
       "file game.zip\ndesc One line only\ncRc 00ab12ef\nSIZE 0012\n",
       "game.zip",
       "",
       {"One line only"},
       0x00AB12EF,
       12},
      {"LDesc lines without text give way to Desc",
       "File A.ZIP\r\nLDesc\r\nLDesc  \t\r\nDesc D\r\n",
       "A.ZIP",
       "",
       {"D"},
       {},
       {}},
      {"Fullname names the long name; tabs and blanks around keywords",
       "  File\tA.ZIP  \r\n\tFullname  A long name.zip\t\r\n",
       "A.ZIP",
       "A long name.zip",
       {},
       {},
       {}},
      {"the first File, LFile, Desc, Crc and Size count",
       "File A\r\nFile B\r\nLFile C\r\nLFile D\r\nDesc first\r\nDesc second\r\nCrc 1\r\nCrc zz\r\n"
       "Size 5\r\nSize x\r\n",
       "A",
       "C",
       {"first"},
       1,
       5},
      {"a keyword is a whole word",
       "Filename A\r\nDescription B\r\nLDescX C\r\nCrc32 1\r\n",
       "",
       "",
       {},
       {},
       {}},
      {"a byte 26 ends the text",
       "File A\r\nDesc x\r\n\x1A"
       "Crc zz\r\nLDesc y\r\n",
       "A",
       "",
       {"x"},
       {},
       {}},
      {"every LDesc line: the cap of 20 is applied to every source alike",
       [] {
         std::string bytes;
         for (int i = 1; i <= 25; ++i) bytes += "LDesc line " + std::to_string(i) + "\n";
         return bytes;
       }(),
       "",
       "",
       [] {
         Lines lines;
         for (int i = 1; i <= 25; ++i) lines.push_back("line " + std::to_string(i));
         return lines;
       }(),
       {},
       {}},
      {"a CR alone ends a line too", "File A\rDesc B\r", "A", "", {"B"}, {}, {}},
      {"nothing", "", "", "", {}, {}, {}},
      {"the largest size", "Size 18446744073709551615\r\n", "", "", {}, {}, 18446744073709551615U},
      // A value written to check the file that cannot be read cannot vouch for it.
      {"Crc with 0x", "Crc 0x1A2B\r\n", "", "", {}, {}, {}, false},
      {"Crc of nine digits", "Crc 11A2B3C4D\r\n", "", "", {}, {}, {}, false},
      {"Crc without a value", "Crc\r\n", "", "", {}, {}, {}, false},
      {"Crc in two parts", "Crc 1A2B 3C4D\r\n", "", "", {}, {}, {}, false},
      {"Crc not hex", "Crc 1A2G\r\n", "", "", {}, {}, {}, false},
      {"Size with a comma", "Size 12,345\r\n", "", "", {}, {}, {}, false},
      {"Size negative", "Size -1\r\n", "", "", {}, {}, {}, false},
      {"Size beyond 64 bits", "Size 18446744073709551616\r\n", "", "", {}, {}, {}, false},
      {"Size of 21 digits", "Size 000000000000000000001\r\n", "", "", {}, {}, {}, false},
  };
  for (const TicCase& c : cases) {
    SCOPED_TRACE(c.label);
    const TicFile tic = readTicFile(c.bytes);
    EXPECT_EQ(tic.file, c.file);
    EXPECT_EQ(tic.longName, c.longName);
    EXPECT_EQ(tic.description, c.description);
    EXPECT_EQ(tic.crc, c.crc);
    EXPECT_EQ(tic.size, c.size);
    EXPECT_EQ(tic.unusable.empty(), c.usable) << tic.unusable;
  }
}

TEST(ReadTicFile, SaysWhichLineMakesItUnusable) {
  EXPECT_EQ(readTicFile("Crc 1A2B3C4D5\r\nSize x\r\n").unusable,
            "its Crc line is no CRC-32 in hex");
  EXPECT_EQ(readTicFile("Crc 1A2B3C4D\r\nSize 1K\r\n").unusable,
            "its Size line is no size in bytes");
}

TEST(ReadTicFile, ItsCrcTellsTheRightFileFromAWrongOne) {
  const std::string upload = "PK\x03\x04 the bytes of GAME.ZIP";
  const std::uint32_t crc = crc32(0, upload);
  char upper[16], lower[16];
  std::snprintf(upper, sizeof upper, "%08X", crc);
  std::snprintf(lower, sizeof lower, "%x", crc);
  for (const char* written : {upper, lower}) {
    SCOPED_TRACE(written);
    EXPECT_EQ(readTicFile("File GAME.ZIP\r\nCrc " + std::string(written) + "\r\n").crc, crc);
  }
  const TicFile replaced = readTicFile("File GAME.ZIP\r\nCrc 1A2B3C4D\r\n");
  ASSERT_TRUE(replaced.crc);
  EXPECT_NE(*replaced.crc, crc);
}

TEST(ReadTicFile, NamesItsFileOrItsLongNameIgnoringAsciiCase) {
  const TicFile tic = readTicFile("File GAME.ZIP\r\nLFile Game Deluxe.zip\r\n");
  EXPECT_TRUE(tic.names("game.zip"));
  EXPECT_TRUE(tic.names("GAME DELUXE.ZIP"));
  EXPECT_FALSE(tic.names("GAME.ZI"));
  EXPECT_FALSE(tic.names(""));
  EXPECT_FALSE(readTicFile("Desc no file line\r\n").names(""));
  EXPECT_FALSE(readTicFile("File \x8E.ZIP\r\n").names("\x84.ZIP"));
}

TEST(ReadTicFile, ReadsNoLineThatTheBoundCuts) {
  std::string padding = "File A.ZIP\r\n";
  while (padding.size() < kMaxTicBytes) padding += "Seenby 2:5020/2\r\n";
  // Lines that end at `end`, then `last`.
  const auto ending = [&padding](std::size_t end, const std::string& last) {
    return padding.substr(0, end - 2) + "\r\n" + last;
  };
  // The Crc line stands across the bound: read, it would give 0x1A.
  const TicFile cut = readTicFile(ending(kMaxTicBytes - 6, "Crc 1A2B3C4D\r\n"));
  EXPECT_EQ(cut.file, "A.ZIP");
  EXPECT_EQ(cut.crc, std::nullopt);
  EXPECT_EQ(cut.unusable, "");
  // A line that ends at the bound is read.
  const std::string within = ending(kMaxTicBytes - 8, "Crc 1A\r\n");
  ASSERT_EQ(within.size(), kMaxTicBytes);
  EXPECT_EQ(readTicFile(within).crc, 0x1A);
}

}  // namespace
}  // namespace tavlorn
