// Descriptions of uploads: the cleaning of a member's bytes, and the search
// for FILE_ID.DIZ or DESC.SDI in archives that libarchive writes at run time.
#include "archive/description.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "archive/libarchive.h"
#include "support/archive_maker.h"
#include "support/arj_archives.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::ArchiveFormat;
using testing::ArchiveMember;
using testing::makeArchive;
using testing::TempDir;
using Lines = std::vector<std::string>;

Lines numberedLines(int from, int to) {
  Lines lines;
  for (int i = from; i <= to; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

std::string joined(const Lines& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

TEST(DescriptionLines, CleansAMembersBytes) {
  using namespace std::string_literals;
  struct Case {
    const char* label;
    std::string bytes;
    Lines expected;
  };
  const Case cases[] = {
      {"nothing", "", {}},
      {"CR LF, LF and CR each end a line", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"CR CR LF is a CR and a CR LF", "a\r\r\nb\r\n", {"a", "", "b"}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"byte 26 ends the text", "a\r\nb\x1A\r\nc\r\n", {"a", "b"}},
      {"byte 26 alone",
       "\x1A"
       "abc",
       {}},
      {"tab kept, an escape sequence, NUL, 1 and 127 dropped",
       "x\ty\x1B[1mz\x7F\x01\0\0!"s,
       {"x\tyz!"}},
      {"code page bytes kept as they are", "\xB3\xDB\xFF\x80 box", {"\xB3\xDB\xFF\x80 box"}},
      {"trailing blanks and tabs trimmed, leading kept beyond the least indented line's",
       "  abc \t \r\n   def\r\n",
       {"abc", " def"}},
      {"a control byte before the line end is dropped before trimming", "abc \x1B\r\n", {"abc"}},
      {"leading and trailing empty lines dropped, inner kept",
       "\r\n   \r\n\x1B\r\na\r\n\r\nb\r\n\r\n \r\n",
       {"a", "", "b"}},
      {"every line taken, however many", joined(numberedLines(1, 25), "\r\n"),
       numberedLines(1, 25)},
      {"no line end after the last line", "one\r\ntwo", {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(descriptionLines(c.bytes), c.expected);
  }
}

// `lines` with an empty line after every `every`-th.
Lines withEmptyLines(Lines lines, std::size_t every) {
  Lines spaced;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    spaced.push_back(lines[i]);
    if ((i + 1) % every == 0 && i + 1 < lines.size()) spaced.emplace_back();
  }
  return spaced;
}

TEST(BoundDescription, LeavesOutWholeLinesOnlyAndCountsThemByBound) {
  const std::string tooLong(kMaxDescriptionLineBytes + 1, 'x');
  const struct {
    const char* label;
    Lines lines;
    std::size_t pastBound;  // lines the source held past the bytes read
    Lines kept;
    LeftOut leftOut;
  } cases[] = {
      {"20 lines, all kept", numberedLines(1, 20), 0, numberedLines(1, 20), {}},
      {"25 lines: 5 left out", numberedLines(1, 25), 0, numberedLines(1, 20), {5, 0, 0}},
      {"25 lines of which 7 empty: 18 written, all kept",
       withEmptyLines(numberedLines(1, 18), 2),
       0,
       withEmptyLines(numberedLines(1, 18), 2),
       {}},
      {"22 lines with text and empty ones between: cut after the 20th with text",
       withEmptyLines(numberedLines(1, 22), 5),
       0,
       withEmptyLines(numberedLines(1, 20), 5),
       {2, 0, 0}},
      {"no empty line left at the cut",
       withEmptyLines(numberedLines(1, 21), 20),
       0,
       numberedLines(1, 20),
       {1, 0, 0}},
      {"the lines taken lose the blanks they all begin with, where a line left out had fewer",
       [] {
         Lines lines;
         for (const std::string& line : numberedLines(1, 20)) lines.push_back("  " + line);
         lines.emplace_back("left out");
         return lines;
       }(),
       0,
       numberedLines(1, 20),
       {1, 0, 0}},
      {"a line past the longest is left out whole, and the others keep their shape",
       {"  one", tooLong, "", "    two"},
       0,
       {"one", "", "  two"},
       {0, 1, 0}},
      {"the longest line is kept",
       {std::string(kMaxDescriptionLineBytes, 'x')},
       0,
       {std::string(kMaxDescriptionLineBytes, 'x')},
       {}},
      {"a long line does not count to the cap",
       [&] {
         Lines lines = numberedLines(1, 20);
         lines.insert(lines.begin() + 3, tooLong);
         return lines;
       }(),
       0,
       numberedLines(1, 20),
       {0, 1, 0}},
      {"lines past the bytes read, the cap not met",
       numberedLines(1, 3),
       4,
       numberedLines(1, 3),
       {0, 0, 4}},
      {"lines past the bytes read, past the cap too",
       numberedLines(1, 22),
       4,
       numberedLines(1, 20),
       {6, 0, 0}},
      {"lines past the bytes read, the cap met exactly",
       numberedLines(1, 20),
       4,
       numberedLines(1, 20),
       {4, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Description description = Description::found(c.lines, c.pastBound);
    const LeftOut left = boundDescription(description);
    EXPECT_EQ(description.lines, c.kept);
    EXPECT_EQ(left.pastCap, c.leftOut.pastCap);
    EXPECT_EQ(left.tooLong, c.leftOut.tooLong);
    EXPECT_EQ(left.pastBytes, c.leftOut.pastBytes);
  }
  // Where no line is left, there is no description.
  Description onlyTooLong = Description::found({tooLong});
  EXPECT_EQ(boundDescription(onlyTooLong).tooLong, 1U);
  EXPECT_EQ(onlyTooLong.kind, Description::Kind::kNone);
}

const std::string kDiz = "Space Blaster v1.0\r\nShoot the aliens\r\n";
const Lines kDizLines = {"Space Blaster v1.0", "Shoot the aliens"};
const std::string kSdi = "Space Blaster - one line\r\n";
const Lines kSdiLines = {"Space Blaster - one line"};

// Many members with the description last.
std::string manyMembersThenDiz(int members) {
  std::vector<ArchiveMember> list;
  for (int i = 1; i < members; ++i) list.push_back({"F" + std::to_string(i) + ".TXT", "x"});
  list.push_back({"FILE_ID.DIZ", kDiz});
  return makeArchive(ArchiveFormat::kZip, list);
}

// A ustar header for `name` declaring `size` bytes, and none of them after it.
std::string tarHeaderAlone(const std::string& name, unsigned long long size) {
  std::string header(512, '\0');
  header.replace(0, name.size(), name);
  header.replace(100, 7, "0000644");
  header.replace(108, 7, "0000000");
  header.replace(116, 7, "0000000");
  char field[16];
  std::snprintf(field, sizeof field, "%011llo", size);
  header.replace(124, 11, field);
  header.replace(136, 11, "00000000000");
  header[156] = '0';
  header.replace(257, 6, std::string("ustar\0", 6));
  header.replace(263, 2, "00");
  header.replace(148, 8, "        ");
  unsigned sum = 0;
  for (char c : header) sum += static_cast<unsigned char>(c);
  std::snprintf(field, sizeof field, "%06o", sum);
  header.replace(148, 7, std::string(field, 6) + '\0');
  return header;
}

// A tar.gz of `members` and a member of bytes that do not compress after
// them, cut off in that member's data.
std::string cutShort(std::vector<ArchiveMember> members) {
  std::string noise(400000, '\0');
  unsigned state = 1;
  for (char& byte : noise) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
  members.push_back({"BIG.DAT", noise});
  const std::string whole = makeArchive(ArchiveFormat::kTarGzip, members);
  return whole.substr(0, whole.size() / 2);
}

// `zip`, of stored members, with the one named `name` marked as packed by
// `method` in its local header and in the central directory.
std::string withMethod(std::string zip, const std::string& name, char method) {
  struct Header {
    const char* signature;
    std::size_t method, name;
  };
  for (const Header header : {Header{"PK\x03\x04", 8, 30}, Header{"PK\x01\x02", 10, 46}}) {
    for (std::size_t at = zip.find(header.signature); at != std::string::npos;
         at = zip.find(header.signature, at + 4)) {
      if (zip.compare(at + header.name, name.size(), name) == 0) zip[at + header.method] = method;
    }
  }
  return zip;
}

// An LHA archive of one member in a level 0 header, packed by `method`
// ("-lh1-") into `packed`.
std::string lhaMember(const std::string& name, const std::string& method, const std::string& packed,
                      std::uint32_t size) {
  std::string fields = method;
  for (const std::uint32_t number :
       {static_cast<std::uint32_t>(packed.size()), size, 0x5A2B6C3DU}) {
    for (int shift = 0; shift < 32; shift += 8) fields += static_cast<char>(number >> shift);
  }
  fields += std::string("\x20\x00", 2);  // attributes, header level 0
  fields += static_cast<char>(name.size()) + name + std::string(2, '\0');  // and a CRC-16
  unsigned sum = 0;
  for (const char byte : fields) sum += static_cast<unsigned char>(byte);
  return static_cast<char>(fields.size()) + std::string(1, static_cast<char>(sum)) + fields +
         packed + std::string(1, '\0');
}

using Kind = Description::Kind;

struct ArchiveCase {
  std::string label;
  std::string archive;
  Lines expected;
  // Unset: lines where lines are expected, else none.
  std::optional<Kind> kind = std::nullopt;
  std::string problem = {};  // a part of the problem expected; empty: none at all
};

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::kLines: return "lines";
    case Kind::kNone: return "none";
    case Kind::kPassing: return "passing";
  }
  return "?";
}

void expectDescription(const Description& got, const Lines& lines, std::optional<Kind> kind,
                       const std::string& problem) {
  EXPECT_EQ(got.lines, lines);
  const Kind expected = kind.value_or(lines.empty() ? Kind::kNone : Kind::kLines);
  EXPECT_STREQ(kindName(got.kind), kindName(expected)) << got.problem;
  if (problem.empty()) {
    EXPECT_EQ(got.problem, "");
  } else {
    EXPECT_NE(got.problem.find(problem), std::string::npos) << got.problem;
    for (char byte : got.problem) EXPECT_GE(static_cast<unsigned char>(byte), 32) << got.problem;
  }
}

void expectDescriptions(const std::vector<ArchiveCase>& cases, LibraryLoader library = libarchive) {
  for (const ArchiveCase& c : cases) {
    SCOPED_TRACE(c.label);
    expectDescription(readArchiveDescriptionFrom(c.archive, library), c.expected, c.kind,
                      c.problem);
  }
}

TEST(ArchiveDescription, TakesTheTopLevelDescriptionMember) {
  const std::string messy = "\r\r\r  Blaster\tv2\x1B[0m   \rsecond\x7F line\r" +
                            joined(numberedLines(3, 30), "\r") +
                            "\x1A"
                            "after the end\r";
  Lines messyLines = {"  Blaster\tv2", "second line"};
  for (const std::string& line : numberedLines(3, 30)) messyLines.push_back(line);
  expectDescriptions({
      {"FILE_ID.DIZ in a ZIP",
       makeArchive(ArchiveFormat::kZip, {{"BLASTER.EXE", "MZ..."}, {"FILE_ID.DIZ", kDiz}}),
       kDizLines},
      {"FILE_ID.DIZ in a 7-Zip archive",
       makeArchive(ArchiveFormat::kSevenZip, {{"BLASTER.EXE", "MZ..."}, {"FILE_ID.DIZ", kDiz}}),
       kDizLines},
      {"FILE_ID.DIZ in a tar.gz, written ./FILE_ID.DIZ",
       makeArchive(ArchiveFormat::kTarGzip, {{"./BLASTER.EXE", "MZ"}, {"./FILE_ID.DIZ", kDiz}}),
       kDizLines},
      {"DESC.SDI alone", makeArchive(ArchiveFormat::kZip, {{"DESC.SDI", kSdi}}), kSdiLines},
      {"FILE_ID.DIZ after DESC.SDI wins",
       makeArchive(ArchiveFormat::kTarGzip, {{"DESC.SDI", kSdi}, {"FILE_ID.DIZ", kDiz}}),
       kDizLines},
      {"FILE_ID.DIZ before DESC.SDI wins",
       makeArchive(ArchiveFormat::kSevenZip, {{"FILE_ID.DIZ", kDiz}, {"DESC.SDI", kSdi}}),
       kDizLines},
      {"small letters", makeArchive(ArchiveFormat::kZip, {{"file_id.diz", kDiz}}), kDizLines},
      {"in a subfolder it is not taken, a DESC.SDI at the top is",
       makeArchive(ArchiveFormat::kZip,
                   {{"BLASTER/", "", true}, {"BLASTER/FILE_ID.DIZ", kDiz}, {"DESC.SDI", kSdi}}),
       kSdiLines},
      {"every member in one top folder: its FILE_ID.DIZ counts as one at the top",
       makeArchive(
           ArchiveFormat::kTarGzip,
           {{"BLASTER/", "", true}, {"BLASTER/FILE_ID.DIZ", kDiz}, {"BLASTER/B.EXE", "MZ"}}),
       kDizLines},
      {"in one of two top folders it is not taken",
       makeArchive(ArchiveFormat::kTarGzip, {{"A/FILE_ID.DIZ", kDiz}, {"B/README", "x"}}),
       {}},
      {"nor two folders down",
       makeArchive(ArchiveFormat::kZip, {{"PKG/DOC/FILE_ID.DIZ", kDiz}}),
       {}},
      {"a folder named FILE_ID.DIZ is not read",
       makeArchive(ArchiveFormat::kTarGzip,
                   {{"FILE_ID.DIZ", "", true}, {"FILE_ID.DIZ/X", "x"}, {"DESC.SDI", kSdi}}),
       kSdiLines},
      {"an empty FILE_ID.DIZ leaves the DESC.SDI",
       makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", " \r\n\x1A"}, {"DESC.SDI", kSdi}}),
       kSdiLines},
      {"^Z, tabs, ESC, CR line ends, 30 lines, empty lines around",
       makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", messy}}), messyLines},
      {"no description member", makeArchive(ArchiveFormat::kZip, {{"README.TXT", kDiz}}), {}},
      {"an empty archive", makeArchive(ArchiveFormat::kZip, {}), {}},
  });
}

TEST(ArchiveDescription, TrustsOnlyAnArchiveReadToItsEnd) {
  // A damaged or cut archive is what an upload still arriving looks like:
  // it is left for the next run, also when its FILE_ID.DIZ came out whole.
  const std::string diz = joined(numberedLines(1, 200), "\r\n");
  const std::string stored = makeArchive(
      ArchiveFormat::kZipStored, {{"FILE_ID.DIZ", diz}, {"B.EXE", "MZ" + std::string(3000, 'b')}});
  const std::size_t dizData = stored.find("line 100");
  const std::size_t afterDiz = stored.find("MZbbb");
  const std::size_t directory = stored.rfind("PK\x01\x02");
  ASSERT_NE(dizData, std::string::npos);
  ASSERT_NE(afterDiz, std::string::npos);
  ASSERT_NE(directory, std::string::npos);
  std::string badCrc = stored;
  badCrc[dizData] = 'L';
  std::string badDirectory = stored;
  badDirectory[directory + 2] = 'X';
  const std::string sevenZip =
      makeArchive(ArchiveFormat::kSevenZip, {{"FILE_ID.DIZ", kDiz}, {"B.EXE", "MZ"}});
  const std::string imploded =
      withMethod(makeArchive(ArchiveFormat::kZipStored, {{"B.EXE", "MZ"}, {"FILE_ID.DIZ", kDiz}}),
                 "FILE_ID.DIZ", 6);
  expectDescriptions({
      {"the whole ZIP", stored, numberedLines(1, 200)},
      {"a ZIP cut short in its FILE_ID.DIZ",
       stored.substr(0, dizData),
       {},
       Kind::kPassing,
       "cut short"},
      {"a ZIP cut after its FILE_ID.DIZ",
       stored.substr(0, afterDiz + 100),
       {},
       Kind::kPassing,
       "cut short"},
      {"a ZIP whose central directory is cut",
       stored.substr(0, stored.size() - 10),
       {},
       Kind::kPassing,
       "cut short"},
      {"a ZIP whose central directory is damaged",
       badDirectory,
       {},
       Kind::kPassing,
       "central directory"},
      {"a bad CRC in the FILE_ID.DIZ", badCrc, {}, Kind::kPassing, "CRC"},
      {"bytes that merely begin like a ZIP member",
       "PK\x03\x04 and no more",
       {},
       Kind::kPassing,
       "cut short"},
      {"a 7-Zip archive cut short",
       sevenZip.substr(0, sevenZip.size() - 20),
       {},
       Kind::kPassing,
       "7-Zip"},
      {"a tar.gz cut short", cutShort({}), {}, Kind::kPassing, "runcated"},
      {"a tar.gz cut short after a DESC.SDI",
       cutShort({{"DESC.SDI", kSdi}}),
       {},
       Kind::kPassing,
       "runcated"},
      // Lasting: the next run would find the same.
      {"an encrypted FILE_ID.DIZ",
       makeArchive(ArchiveFormat::kZipEncrypted, {{"FILE_ID.DIZ", kDiz}, {"B.EXE", "MZ"}}),
       {},
       Kind::kNone,
       "encrypted"},
      {"a FILE_ID.DIZ imploded, as PKZIP 1 packed it",
       imploded,
       {},
       Kind::kNone,
       "its description is packed in a way this libarchive cannot unpack (Unsupported ZIP "
       "compression method (6: imploded))"},
      {"a FILE_ID.DIZ packed by -lh1-, as LHarc 1 packed it",
       lhaMember("FILE_ID.DIZ", "-lh1-", "\x12\x34\x56\x78", 38),
       {},
       Kind::kNone,
       "cannot unpack (Unsupported lzh compression method -lh1-)"},
      {"an imploded FILE_ID.DIZ leaves the DESC.SDI",
       withMethod(
           makeArchive(ArchiveFormat::kZipStored, {{"FILE_ID.DIZ", kDiz}, {"DESC.SDI", kSdi}}),
           "FILE_ID.DIZ", 6),
       kSdiLines},
  });
}

// A plain tar member: its header and its bytes padded to whole blocks.
std::string tarMember(const std::string& name, const std::string& bytes) {
  const std::size_t padding = (512 - bytes.size() % 512) % 512;
  return tarHeaderAlone(name, bytes.size()) + bytes + std::string(padding, '\0');
}

TEST(ArchiveDescription, AnArchiveWithoutItsEndMarkIsNotShownWhole) {
  // A plain tar grows by whole blocks while it arrives (writes come in
  // multiples of 512 bytes), and an LHA archive member by member: cut there,
  // the archive ends where a member header would begin. Only the end mark (a
  // tar's zero blocks, an LHA archive's zero byte, a compressed stream's
  // end, an image's stated size) shows that it arrived whole; without it, the
  // archive is no proof that the upload is complete, and a FILE_ID.DIZ still
  // to come must not make an empty description for good.
  const std::string readme = tarMember("README.TXT", std::string(600, 'r'));
  const std::string diz = tarMember("FILE_ID.DIZ", kDiz);
  const std::string endBlocks(1024, '\0');
  const std::string lha = lhaMember("README.TXT", "-lh0-", "", 0);
  const std::vector<ArchiveMember> members = {{"FILE_ID.DIZ", kDiz},
                                              {"README.TXT", std::string(3000, 'r')}};
  const std::string lz4 = makeArchive(ArchiveFormat::kTarLz4, members);
  const std::string iso = makeArchive(ArchiveFormat::kIso9660, members);
  const std::size_t afterIsoDiz = iso.find(kDiz) + kDiz.size();
  ASSERT_LT(afterIsoDiz, iso.size());
  const struct {
    const char* label;
    std::string archive;
    bool whole;
  } cases[] = {
      {"a whole tar without the member", readme + endBlocks, true},
      {"a whole tar with its FILE_ID.DIZ last", readme + diz + endBlocks, true},
      {"a tar with one end block of the two", diz + readme + endBlocks.substr(512), true},
      {"a tar cut between members, before its FILE_ID.DIZ", readme, false},
      {"a tar cut after its FILE_ID.DIZ, before its end blocks", diz + readme, false},
      {"a whole LHA archive without the member", lha, true},
      {"an LHA archive cut before its end byte", lha.substr(0, lha.size() - 1), false},
      {"a whole tar.lz4", lz4, true},
      {"a tar.lz4 cut behind its tar's end", lz4.substr(0, lz4.size() - 4), false},
      {"a whole ISO image", iso, true},
      {"an ISO image cut after its FILE_ID.DIZ", iso.substr(0, afterIsoDiz), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Description got = readArchiveDescriptionFrom(c.archive);
    EXPECT_EQ(got.whole, c.whole) << kindName(got.kind) << ": " << got.problem;
    if (!c.whole) {
      // Left for the next run, in the words every cut archive gets.
      EXPECT_EQ(got.kind, Kind::kPassing);
      EXPECT_TRUE(got.damaged);
      EXPECT_TRUE(got.problem.starts_with("damaged or cut short (")) << got.problem;
    }
  }
}

TEST(ArchiveDescription, BoundsTheSearch) {
  const std::string tenMegabytes(10 * 1024 * 1024, 'A');
  expectDescriptions({
      {"a 10 MB FILE_ID.DIZ of one line: none of it is taken",
       makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", tenMegabytes}}),
       {},
       Kind::kLines},
      {"the 10 000th member is looked at", manyMembersThenDiz(10000), kDizLines},
      {"the 100 000th is not", manyMembersThenDiz(100000), {}, Kind::kNone, "after 10000 members"},
      {"a tar.gz member declaring 300 MiB before the description is not unpacked",
       makeArchive(ArchiveFormat::kGzip, {{"", tarHeaderAlone("BIG.DAT", 300ull << 20) +
                                                   tarHeaderAlone("FILE_ID.DIZ", 0)}}),
       {},
       Kind::kNone,
       "256 MiB"},
  });
}

const LoadedLibarchive& missingLibrary() {
  static const LoadedLibarchive missing = loadLibarchive("libarchive-not-there.so.13");
  return missing;
}

// A tar header without the "ustar" magic, as old tars write them: only its
// checksum tells it.
std::string oldTarHeader(const std::string& name) {
  std::string header = tarHeaderAlone(name, 0);
  header.replace(257, 8, std::string(8, '\0'));
  unsigned sum = 0;
  for (std::size_t i = 0; i < 512; ++i) {
    sum += i >= 148 && i < 156 ? ' ' : static_cast<unsigned char>(header[i]);
  }
  char field[16];
  std::snprintf(field, sizeof field, "%06o", sum);
  header.replace(148, 7, std::string(field, 6) + '\0');
  return header;
}

TEST(ArchiveDescription, FilesThatAreNoArchiveHaveNoDescriptionWithOrWithoutTheLibrary) {
  const std::vector<ArchiveCase> plain = {
      {"a text", "Space Blaster\r\nthe manual\r\n", {}},
      {"nothing at all", "", {}},
      {"a text as long as a few tar headers", std::string(2000, 'x'), {}},
  };
  expectDescriptions(plain);
  // They need no library to tell: no upload waits for one in vain.
  expectDescriptions(plain, missingLibrary);
  const std::string oldTar = oldTarHeader("README.TXT") + std::string(1024, '\0');
  expectDescriptions({
      {"a gzipped text", makeArchive(ArchiveFormat::kGzip, {{"", "FILE_ID.DIZ\r\n" + kDiz}}), {}},
      {"a program without an archive behind it", "MZ" + std::string(3000, '\x90'), {}},
      {"an old tar without the member", oldTar, {}},
  });
  // Bytes that claim an archive wait for the library.
  for (const std::string& claimed : {makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", kDiz}}),
                                     std::string("MZ program"), oldTar}) {
    const Description got = readArchiveDescriptionFrom(claimed, missingLibrary);
    EXPECT_EQ(got.kind, Kind::kPassing);
    EXPECT_NE(got.problem.find("libarchive is not installed"), std::string::npos) << got.problem;
  }
}

TEST(ArchiveDescription, UploadsMadeByTheArchiversOfAFileAreaAreRead) {
  // Each archiver as a sysop runs it; LHA has none in Debian that packs.
  const std::vector<testing::ToolFile> files = {
      {"GAME.EXE", "MZ" + joined(numberedLines(1, 300), "\r\n")}, {"FILE_ID.DIZ", kDiz}};
  struct Archiver {
    std::vector<std::string> command;
    const char* archive;
  } archivers[] = {
      {{"zip", "-q"}, "GAME.ZIP"},
      {{"zip", "-q", "-0"}, "STORED.ZIP"},
      {{"7z", "a", "-bd"}, "GAME.7Z"},
      {{"arj", "a", "-y"}, "GAME.ARJ"},
  };
  std::string missing;
  for (const Archiver& archiver : archivers) {
    SCOPED_TRACE(archiver.archive);
    const auto archive = testing::archiveMadeBy(archiver.command, archiver.archive, files);
    if (!archive) {
      missing += " " + archiver.command[0];
      continue;
    }
    expectDescription(readArchiveDescriptionFrom(*archive), kDizLines, Kind::kLines, "");
  }
  if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing;
}

TEST(ArchiveDescription, ArjAndTheKindsWithoutAReaderNeedNoLibrary) {
  expectDescription(readArchiveDescriptionFrom(testing::kArjMethod1Fixture, missingLibrary),
                    testing::kArjFixtureLines, Kind::kLines, "");
  expectDescription(
      readArchiveDescriptionFrom(std::string("\x1A\x08GAME.EXE\0\0", 12), missingLibrary), {},
      Kind::kNone, "an ARC archive: tavlorn reads no description from this kind");
}

TEST(ArchiveDescription, ReadsFilesByPath) {
  TempDir dir;
  dir.write("BLASTER.ZIP", makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", kDiz}}));
  dir.write("README.TXT", "just text\r\n");
  // Past the size that is read whole: read block by block, seeking.
  const std::string big = makeArchive(
      ArchiveFormat::kZipStored, {{"DATA.BIN", std::string(3 << 20, 'd')}, {"FILE_ID.DIZ", kDiz}});
  dir.write("BIG.ZIP", big);
  dir.write("BIGCUT.ZIP", big.substr(0, big.size() - 30));
  dir.write("CHANGED.ZIP", makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", kDiz}}));
  dir.makeDirectory("SUB");
  ASSERT_EQ(::mkfifo(dir.at("PIPE.ZIP").c_str(), 0600), 0);
  // The status each file was listed with: its own, or, for the last ones,
  // that of a regular file that another took the place of after it was listed.
  const auto statusOf = [&dir](const std::string& name) {
    FileStatus status;
    EXPECT_EQ(SystemCalls::real().status(dir.at(name), status), 0) << name;
    return status;
  };
  // Listed a second before it was written last.
  FileStatus earlier = statusOf("CHANGED.ZIP");
  earlier.modified -= 1000000000;
  struct Case {
    const char* name;
    FileStatus listed;
    Lines expected;
    Kind kind;
    std::string problem;
  } cases[] = {
      {"BLASTER.ZIP", statusOf("BLASTER.ZIP"), kDizLines, Kind::kLines, ""},
      {"README.TXT", statusOf("README.TXT"), {}, Kind::kNone, ""},
      {"BIG.ZIP", statusOf("BIG.ZIP"), kDizLines, Kind::kLines, ""},
      {"BIGCUT.ZIP", statusOf("BIGCUT.ZIP"), {}, Kind::kPassing, "cut short"},
      {"MISSING.ZIP", statusOf("README.TXT"), {}, Kind::kPassing, "No such file or directory"},
      {"CHANGED.ZIP", earlier, {}, Kind::kPassing, "it changed while it was read"},
      {"SUB", statusOf("README.TXT"), {}, Kind::kPassing, "Is a directory"},
      {"PIPE.ZIP", statusOf("README.TXT"), {}, Kind::kPassing, "it changed while it was read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectDescription(
        readArchiveDescription(QuietFiles(SystemCalls::real()), dir.at(c.name), c.listed),
        c.expected, c.kind, c.problem);
  }
}

TEST(Libarchive, AMissingLibraryNamesThePackage) {
  const LoadedLibarchive missing = loadLibarchive("libarchive-not-there.so.13");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.failure.find("Debian package libarchive13"), std::string::npos);
  EXPECT_TRUE(libarchive().ok) << libarchive().failure;
}

}  // namespace
}  // namespace tavlorn
