#include "basic/sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlorn {
namespace {

std::string hex(const Sha1Digest& digest) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : digest) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

TEST(Sha1, GivesTheStandardsValues) {
  const struct {
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      // 56 bytes: the padding needs a block of its own.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      // git's name for an empty file: a blob's header, then its bytes.
      {std::string("blob 0\0", 7), "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391"},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(hex(sha1(bytes)), expected);
}

TEST(Sha1, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
  std::string bytes(200, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  for (const std::size_t size : {std::size_t{55}, std::size_t{56}, std::size_t{64}, std::size_t{65},
                                 std::size_t{128}, std::size_t{200}}) {
    const std::string whole = bytes.substr(0, size);
    for (std::size_t cut = 0; cut <= size; ++cut) {
      Sha1 pieces;
      pieces.update(whole.substr(0, cut));
      pieces.update(whole.substr(cut, 1));
      pieces.update(whole.substr(std::min(cut + 1, size)));
      EXPECT_EQ(pieces.digest(), sha1(whole)) << size << " cut at " << cut;
    }
  }
}

TEST(Sha1, BothEnginesGiveTheSameDigests) {
  if (!Sha1::hasFastEngine()) {
    GTEST_SKIP() << "this processor has no SHA instructions: both engines are the portable one";
  }
  std::string bytes(5000, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 23);
  // Lengths around the block and the padding, and many blocks in one update.
  for (std::size_t size = 0; size <= bytes.size(); size += size < 200 ? 1 : 997) {
    const std::string_view piece(bytes.data(), size);
    Sha1 fast(Sha1Engine::kFastest);
    Sha1 portable(Sha1Engine::kPortable);
    fast.update(piece);
    portable.update(piece);
    EXPECT_EQ(fast.digest(), portable.digest()) << size;
  }
}

}  // namespace
}  // namespace tavlorn
