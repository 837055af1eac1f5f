// The ARJ reader: archives that Debian's arj makes with each method, cut and
// damaged where it matters, and archives written by hand for the header
// fields and bounds that arj cannot be asked for.
#include "archive/arj_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/byte_source.h"
#include "archive/description_bounds.h"
#include "archive/text_lines.h"
#include "basic/crc32.h"
#include "support/arj_archives.h"

namespace tavlorn {
namespace {

using testing::arjArchive;
using testing::ArjEntry;
using testing::arjHeaderOf;
using testing::kArjFixtureLines;
using testing::kArjMethod1Fixture;
using testing::kArjMethod4Fixture;
using testing::writeArj;
using Kind = Description::Kind;
using Lines = std::vector<std::string>;

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::kLines: return "lines";
    case Kind::kNone: return "none";
    case Kind::kPassing: return "passing";
  }
  return "?";
}

// What a reading should give: its kind, its lines, and words its problem
// holds (empty: it has none).
struct Expected {
  Kind kind;
  Lines lines = {};
  std::string problem = {};
};

Expected described(Lines lines) {
  return {Kind::kLines, std::move(lines)};
}

// Counts what the reader asks of its source.
class CountingSource : public ByteSource {
 public:
  explicit CountingSource(std::string_view bytes) : memory_(bytes) {}
  ReadResult readAt(std::uint64_t offset, std::span<char> into) noexcept override {
    const ReadResult got = memory_.readAt(offset, into);
    bytesRead += got.bytes;
    return got;
  }
  std::string problem() const override { return memory_.problem(); }
  std::uint64_t bytesRead = 0;

 private:
  MemorySource memory_;
};

Description read(const std::string& archive) {
  MemorySource source(archive);
  return readArjDescription(source);
}

void expectReading(const std::string& archive, const Expected& expected) {
  const Description got = read(archive);
  EXPECT_STREQ(kindName(got.kind), kindName(expected.kind)) << got.problem;
  EXPECT_EQ(got.lines, expected.lines);
  if (expected.problem.empty()) {
    EXPECT_EQ(got.problem, "");
  } else {
    EXPECT_NE(got.problem.find(expected.problem), std::string::npos) << got.problem;
  }
}

struct Case {
  std::string label;
  std::string archive;
  Expected expected;
};

void expectReadings(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    expectReading(c.archive, c.expected);
  }
}

// Every shorter piece of `archive` is an archive cut short: a damaged
// archive, never a description.
void expectEveryCutDamaged(const std::string& archive) {
  for (std::size_t size = 0; size < archive.size(); ++size) {
    const Description got = read(archive.substr(0, size));
    ASSERT_EQ(got.kind, Kind::kPassing) << "cut to " << size << " bytes";
    ASSERT_TRUE(got.problem.starts_with("damaged")) << got.problem;
  }
}

constexpr char kDiz[] = "Space Blaster v1.0\r\nShoot the aliens\r\n";
const Lines kDizLines = {"Space Blaster v1.0", "Shoot the aliens"};
constexpr char kSdi[] = "Space Blaster - one line\r\n";
const Lines kSdiLines = {"Space Blaster - one line"};
constexpr char kCut[] = "damaged or cut short (no whole ARJ archive found)";

// `count` numbered lines of varied words, which pack well but not to
// nothing: each method makes matches near and far, and literals.
std::string wordLines(int count) {
  static const char* const kWords[] = {"shareware", "utility", "for", "DOS", "fast",  "small",
                                       "archiver",  "door",    "BBS", "the", "sysop", "games"};
  std::string out;
  std::uint32_t state = 7;
  for (int line = 1; line <= count; ++line) {
    out += "line " + std::to_string(line) + ":";
    for (int word = 0; word < 8; ++word) {
      state = state * 1103515245 + 12345;
      out += ' ';
      out += kWords[(state >> 16) % std::size(kWords)];
    }
    out += "\r\n";
  }
  return out;
}

std::string noise(std::size_t size) {
  std::string out(size, '\0');
  std::uint32_t state = 1;
  for (char& byte : out) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
  return out;
}

TEST(ArjReader, TheFixturesOfMethodsOneAndFourUnpackAndEveryByteOfThemCounts) {
  for (const std::string* fixture : {&kArjMethod1Fixture, &kArjMethod4Fixture}) {
    expectReading(*fixture, described(kArjFixtureLines));
    expectEveryCutDamaged(*fixture);
    // Every byte is a header's, covered by its CRC, or the description's
    // packed bytes, covered by the member's: a changed one damages the
    // archive, or leaves the description as it was (a block's count of
    // codes may say more than the member needs).
    for (std::size_t at = 0; at < fixture->size(); ++at) {
      std::string changed = *fixture;
      changed[at] = static_cast<char>(changed[at] ^ 0x24);
      const Description got = read(changed);
      if (got.kind != Kind::kPassing) {
        ASSERT_EQ(got.lines, kArjFixtureLines) << "byte " << at << " changed";
      }
    }
  }
}

// The method byte of the local header at `header`.
unsigned methodAt(const std::string& archive, std::size_t header) {
  return static_cast<unsigned char>(archive.at(header + 4 + 5));
}

TEST(ArjReader, EachMethodOfArjUnpacksTheDescription) {
  // Past 64 KiB and past the window: the CRC covers all of it, the lines
  // come from its start.
  const std::string large = wordLines(5000);
  const std::string diz = kDiz + wordLines(8);
  const std::string textMode = kDiz + wordLines(40);
  for (const std::string method : {"-m0", "-m1", "-m2", "-m3", "-m4"}) {
    SCOPED_TRACE(method);
    const auto small = arjArchive(
        {{"README.TXT", wordLines(3000)}, {"FILE_ID.DIZ", diz}, {"B.TXT", wordLines(10)}},
        {method});
    if (!small) GTEST_SKIP() << testing::kNoArj;
    const auto big = arjArchive({{"FILE_ID.DIZ", large}}, {method});
    const auto text = arjArchive({{"FILE_ID.DIZ", textMode}}, {method, "-t1"});
    // arj used the method asked for.
    for (const std::string* archive : {&*small, &*big, &*text}) {
      EXPECT_EQ(methodAt(*archive, arjHeaderOf(*archive, "FILE_ID.DIZ")),
                static_cast<unsigned>(method[2] - '0'));
    }
    expectReadings({
        {"after a member passed over", *small, described(descriptionLines(diz))},
        {"larger than the window", *big,
         described(descriptionLines(wholeLinesWithin(large, kMaxMemberBytes)))},
        {"in text mode", *text, described(descriptionLines(textMode))},
    });
  }
}

TEST(ArjReader, AnArchiveCutAnywhereIsDamaged) {
  for (const std::string method : {"-m1", "-m4"}) {
    SCOPED_TRACE(method);
    const auto archive = arjArchive({{"A.TXT", wordLines(100)},
                                     {"FILE_ID.DIZ", kDiz + wordLines(20)},
                                     {"B.TXT", wordLines(30)}},
                                    {method});
    if (!archive) GTEST_SKIP() << testing::kNoArj;
    const std::size_t diz = arjHeaderOf(*archive, "FILE_ID.DIZ");
    const std::size_t packed = diz + 4 +
                               (static_cast<unsigned char>((*archive)[diz + 2]) |
                                static_cast<unsigned char>((*archive)[diz + 3]) << 8) +
                               4 + 2;
    const std::size_t after = arjHeaderOf(*archive, "B.TXT");
    const std::size_t end = archive->size() - 4;
    expectReading(*archive, described(descriptionLines(kDiz + wordLines(20))));
    expectReadings({
        {"before the FILE_ID.DIZ", archive->substr(0, diz), {Kind::kPassing, {}, kCut}},
        {"in its header", archive->substr(0, diz + 10), {Kind::kPassing, {}, kCut}},
        {"in its packed bytes",
         archive->substr(0, packed + 20),
         {Kind::kPassing, {}, "damaged or cut short (its FILE_ID.DIZ does not unpack)"}},
        {"after it", archive->substr(0, after), {Kind::kPassing, {}, kCut}},
        {"before the end-of-archive header", archive->substr(0, end), {Kind::kPassing, {}, kCut}},
        {"in the end-of-archive header", archive->substr(0, end + 3), {Kind::kPassing, {}, kCut}},
    });
    expectEveryCutDamaged(*archive);
  }
}

TEST(ArjReader, WhatArjMakesOfDamagedEncryptedSplitAndMisplacedDescriptions) {
  const auto whole = arjArchive({{"A.TXT", wordLines(20)}, {"FILE_ID.DIZ", kDiz + wordLines(5)}});
  if (!whole) GTEST_SKIP() << testing::kNoArj;
  const std::size_t diz = arjHeaderOf(*whole, "FILE_ID.DIZ");
  std::string badData = *whole;
  badData[badData.size() - 6] = static_cast<char>(badData[badData.size() - 6] ^ 0x10);
  std::string badHeader = *whole;
  badHeader[badHeader.find("FILE_ID.DIZ")] = 'f';
  expectReadings({
      {"a changed byte in its packed bytes", badData, {Kind::kPassing, {}, "damaged"}},
      {"a changed byte in its header",
       badHeader,
       {Kind::kPassing, {}, "damaged: a bad ARJ header at byte " + std::to_string(diz)}},
      {"encrypted",
       *arjArchive({{"FILE_ID.DIZ", kDiz}, {"A.TXT", "a"}}, {"-gsecret"}),
       {Kind::kNone, {}, "its description is encrypted"}},
      {"split across volumes",
       *arjArchive({{"FILE_ID.DIZ", kDiz + noise(150000)}}, {"-v60k", "-m0"}),
       {Kind::kNone, {}, "its description is split across volumes"}},
      {"a DESC.SDI alone", *arjArchive({{"A.TXT", "a"}, {"desc.sdi", kSdi}}), described(kSdiLines)},
      {"in a folder it is not taken, a DESC.SDI at the top is",
       *arjArchive({{"SUB/FILE_ID.DIZ", kDiz}, {"DESC.SDI", kSdi}}), described(kSdiLines)},
      {"in the one folder that holds every member it is taken",
       *arjArchive({{"SUB/FILE_ID.DIZ", kDiz}, {"SUB/A.TXT", "a"}}), described(kDizLines)},
      {"in one of two folders it is not",
       *arjArchive({{"SUB/FILE_ID.DIZ", kDiz}, {"OTHER/A.TXT", "a"}}),
       {Kind::kNone}},
  });
}

// Bits most significant first, as ARJ packs them.
class Bits {
 public:
  void put(unsigned value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      byte_ = byte_ << 1 | ((value >> bit) & 1);
      if (++held_ == 8) {
        bytes_ += static_cast<char>(byte_);
        byte_ = held_ = 0;
      }
    }
  }
  std::string bytes() {
    while (held_ != 0) put(0, 1);
    return bytes_;
  }

 private:
  std::string bytes_;
  unsigned byte_ = 0;
  int held_ = 0;
};

// Method 1: `blocks` blocks of one code each, whose three tables all stand
// for one symbol (a count of 0, then the symbol): the literal 'A'.
ArjEntry blocksOfOneLiteral(int blocks) {
  Bits bits;
  for (int block = 0; block < blocks; ++block) {
    bits.put(1, 16);
    bits.put(0, 5);
    bits.put(0, 5);
    bits.put(0, 9);
    bits.put('A', 9);
    bits.put(0, 5);
    bits.put(0, 5);
  }
  const std::string unpacked(static_cast<std::size_t>(blocks), 'A');
  return {"FILE_ID.DIZ", bits.bytes(), unpacked.size(), crc32(0, unpacked), 1};
}

ArjEntry stored(const std::string& name, const std::string& bytes) {
  ArjEntry entry;
  entry.name = name;
  entry.packed = bytes;
  return entry;
}

TEST(ArjReader, HeadersAndBoundsOfArchivesWrittenByHand) {
  const ArjEntry diz = stored("FILE_ID.DIZ", kDiz);
  const ArjEntry sdi = stored("DESC.SDI", kSdi);
  ArjEntry garbled = diz;
  garbled.flags = 0x01;
  ArjEntry continues = diz;
  continues.flags = 0x04;
  ArjEntry continuation = diz;
  continuation.flags = 0x08;
  ArjEntry folder = stored("FILE_ID.DIZ", "");
  folder.type = 3;
  ArjEntry unknownMethod = diz;
  unknownMethod.method = 7;
  ArjEntry wrongCrc = diz;
  wrongCrc.crc = 0x12345678;
  ArjEntry longerThanPacked = diz;
  longerThanPacked.size = 100;
  ArjEntry huge = blocksOfOneLiteral(1);
  huge.size = 300U << 20;
  // A match before the first byte: a length code of 1 (match of 3), a distance of 1.
  Bits before;
  before.put(0b100, 3);
  before.put(0, 10);
  const ArjEntry matchBeforeStart = {"FILE_ID.DIZ", before.bytes(), 3, 0, 4};
  // The last byte of one block holds only zero bits of its stream: without
  // it the stream would need bits past its packed bytes.
  ArjEntry endsEarly = blocksOfOneLiteral(1);
  endsEarly.packed.pop_back();
  const std::string large = wordLines(1500);  // 100 KiB
  std::vector<ArjEntry> members(9999, stored("EMPTY.TXT", ""));
  members.push_back(diz);
  std::vector<ArjEntry> tooMany(10000, stored("EMPTY.TXT", ""));
  tooMany.push_back(diz);
  std::string headerTooLong = writeArj({stored(std::string(2600, 'N'), "x")});
  const std::string mainOnly = writeArj({});
  expectReadings({
      {"stored", writeArj({stored("A.TXT", "a"), diz, stored("B.TXT", "b")}), described(kDizLines)},
      {"small letters", writeArj({stored("file_id.diz", kDiz)}), described(kDizLines)},
      {"FILE_ID.DIZ wins over a DESC.SDI before it", writeArj({sdi, diz}), described(kDizLines)},
      {"a DOS path is in a folder", writeArj({stored("SUB\\FILE_ID.DIZ", kDiz), sdi}),
       described(kSdiLines)},
      {"a folder of that name is not read", writeArj({folder, sdi}), described(kSdiLines)},
      {"an empty FILE_ID.DIZ leaves the next one",
       writeArj({stored("FILE_ID.DIZ", "\r\n \r\n"), stored("FILE_ID.DIZ", kSdi)}),
       described(kSdiLines)},
      {"larger than what is kept: its first lines, its CRC over all",
       writeArj({stored("FILE_ID.DIZ", large)}),
       described(descriptionLines(wholeLinesWithin(large, kMaxMemberBytes)))},
      {"method 1 blocks with one symbol each", writeArj({blocksOfOneLiteral(1000)}),
       described({std::string(1000, 'A')})},
      {"encrypted, a DESC.SDI beside it", writeArj({garbled, sdi}), described(kSdiLines)},
      {"encrypted alone", writeArj({garbled}), {Kind::kNone, {}, "its description is encrypted"}},
      {"continues in the next volume",
       writeArj({continues}),
       {Kind::kNone, {}, "its description is split across volumes"}},
      {"began in the previous volume",
       writeArj({continuation}),
       {Kind::kNone, {}, "its description is split across volumes"}},
      {"a method past 4",
       writeArj({unknownMethod}),
       {Kind::kNone, {}, "its description is packed with ARJ method 7"}},
      {"no members", mainOnly, {Kind::kNone}},
      {"bytes after the end-of-archive header", writeArj({diz}) + "trailing bytes",
       described(kDizLines)},
      {"the CRC of its bytes wrong",
       writeArj({wrongCrc}),
       {Kind::kPassing, {}, "damaged: its FILE_ID.DIZ fails its CRC check"}},
      {"stored, but longer than its packed bytes",
       writeArj({longerThanPacked}),
       {Kind::kPassing, {}, "damaged or cut short (its FILE_ID.DIZ does not unpack)"}},
      {"its packed bytes end before its stream does",
       writeArj({endsEarly}),
       {Kind::kPassing, {}, "damaged or cut short (its FILE_ID.DIZ does not unpack)"}},
      {"a match before the first byte",
       writeArj({matchBeforeStart}),
       {Kind::kPassing, {}, "damaged or cut short (its FILE_ID.DIZ does not unpack)"}},
      {"a basic header longer than 2600 bytes",
       headerTooLong,
       {Kind::kPassing,
        {},
        "damaged: a bad ARJ header at byte " + std::to_string(mainOnly.size() - 4)}},
      {"no end-of-archive header",
       mainOnly.substr(0, mainOnly.size() - 4),
       {Kind::kPassing, {}, kCut}},
      {"an end-of-archive header alone",
       std::string("\x60\xEA\0\0", 4),
       {Kind::kPassing, {}, kCut}},
      {"the 10000th member", writeArj(members), described(kDizLines)},
      {"the 10001st member",
       writeArj(tooMany),
       {Kind::kNone, {}, "gave up looking after 10000 members"}},
      {"past 256 MiB unpacked",
       writeArj({huge}),
       {Kind::kNone, {}, "gave up looking after 256 MiB of unpacked data"}},
      {"tables rebuilt past 256 MiB of work",
       writeArj({blocksOfOneLiteral(65537)}),
       {Kind::kNone, {}, "gave up looking after 256 MiB of unpacked data"}},
  });
}

TEST(ArjReader, PassesOverPackedBytesWithoutReadingThem) {
  const std::string archive =
      writeArj({stored("GAME.EXE", noise(4 << 20)), stored("FILE_ID.DIZ", kDiz),
                stored("B.DAT", noise(1 << 20))});
  CountingSource source(archive);
  const Description got = readArjDescription(source);
  EXPECT_EQ(got.lines, kDizLines);
  EXPECT_LT(source.bytesRead, 16U * 1024) << "of " << archive.size();
}

}  // namespace
}  // namespace tavlorn
