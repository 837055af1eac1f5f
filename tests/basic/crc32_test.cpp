#include "basic/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tavlorn {
namespace {

// The definition, one bit at a time: what the tables must agree with.
std::uint32_t bitwiseCrc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320U : 0);
  }
  return ~crc;
}

// Bytes of every value, in an order no table index follows.
std::string noise(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 7;
  for (char& byte : bytes) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 23);
  return bytes;
}

TEST(Crc32, GivesTheValuesZipAndFileEchoesWrite) {
  const struct {
    std::string bytes;
    std::uint32_t expected;
  } cases[] = {
      {"", 0},
      {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
      {std::string(32, '\0'), 0x190A55AD},
      {std::string(32, '\xFF'), 0xFF6CAB0B},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crc32(0, c.bytes), c.expected) << '"' << c.bytes << '"';
  }
}

TEST(Crc32, AgreesWithTheBitwiseDefinitionInPiecesOfAnySize) {
  // Sizes around the sixteen-byte step, and a start off the alignment of the
  // buffer, catch a wrong table, a wrong fold and a wrong tail alike.
  const std::string bytes = noise(300);
  for (std::size_t size : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 299}) {
    const std::string piece = bytes.substr(1, size);
    EXPECT_EQ(crc32(0, piece), bitwiseCrc32(piece)) << size << " bytes";
  }
  const std::uint32_t whole = bitwiseCrc32(bytes);
  for (std::size_t split = 0; split <= bytes.size(); ++split) {
    const std::string_view all(bytes);
    EXPECT_EQ(crc32(crc32(0, all.substr(0, split)), all.substr(split)), whole) << split;
  }
}

}  // namespace
}  // namespace tavlorn
