#include "basic/byte_positions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tavlorn {
namespace {

// The vector search and the byte-at-a-time one give the same bits for every
// byte value, in blocks where the byte stands nowhere, everywhere, at either
// end and scattered, and at every offset of a longer buffer.
TEST(PositionsOf, AgreesWithTheByteAtATimeSearch) {
  std::string bytes(64 * 3, '\0');
  std::uint32_t state = 11;
  for (char& byte : bytes) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 23);
  bytes.replace(0, 64, std::string(64, '\n'));
  bytes[64] = '\r';
  bytes[127] = '\r';
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    for (std::size_t at = 0; at + 64 <= bytes.size(); ++at) {
      ASSERT_EQ(positionsOf(bytes.data() + at, byte), positionsOfEachByte(bytes.data() + at, byte))
          << "byte " << value << " at " << at;
    }
  }
  EXPECT_EQ(positionsOfEachByte(bytes.data(), '\n'), ~std::uint64_t{0});
  EXPECT_EQ(positionsOfEachByte(bytes.data() + 64, '\r') & 0x8000000000000001u,
            0x8000000000000001u);
}

// The line index's one pass finds what three searches would: the line feeds
// of each block, and over all blocks the carriage returns and whether a byte
// 0 or 26 stood anywhere, also in blocks made of nothing else and in more
// blocks than a byte can count.
template <typename Bytes>
void expectWhatSeparateSearchesFind() {
  std::uint32_t state = 5;
  for (const char odd : {'\0', '\x1A', '\x9A'}) {
    std::string bytes(64 * 300, '\r');
    for (std::size_t i = 64 * 10; i < bytes.size(); ++i) {
      const char kinds[] = {'\r', '\n', 'a', ' ', '\x8D', '\xE5', '\x1B'};
      bytes[i] = kinds[((state = state * 1103515245 + 12345) >> 23) % 7];
    }
    bytes.replace(64 * 20, 64, std::string(64, '\n'));
    bytes[64 * 150 + 37] = odd;
    Bytes scan;
    std::size_t returns = 0;
    for (std::size_t block = 0; block < bytes.size(); block += 64) {
      ASSERT_EQ(scan.lineFeeds(bytes.data() + block),
                positionsOfEachByte(bytes.data() + block, '\n'))
          << "block " << block / 64;
      for (std::size_t i = block; i < block + 64; ++i) returns += bytes[i] == '\r' ? 1 : 0;
      ASSERT_EQ(scan.carriageReturns(), returns) << "block " << block / 64;
      ASSERT_EQ(scan.heldZeroOrEndMark(), odd != '\x9A' && block >= 64 * 150)
          << "block " << block / 64;
    }
  }
}

TEST(LineBytes, FindsWhatSeparateSearchesFind) {
  expectWhatSeparateSearchesFind<LineBytes>();
}

#if defined(TAVLORN_WIDE_LINE_BYTES)
TEST(LineBytes, InWideRegistersFindsTheSame) {
  if (!wideLineBytesRun()) GTEST_SKIP() << "this processor has no AVX2";
  expectWhatSeparateSearchesFind<WideLineBytes>();
}
#endif

}  // namespace
}  // namespace tavlorn
