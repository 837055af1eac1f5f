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

}  // namespace
}  // namespace tavlorn
