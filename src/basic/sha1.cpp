#include "basic/sha1.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace tavlorn {

namespace {

std::uint32_t rotate(std::uint32_t value, int bits) {
  return (value << bits) | (value >> (32 - bits));
}

std::uint32_t bigEndian(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

// One block of 64 bytes into `state`, word by word.
void portableBlock(std::uint32_t* state, const unsigned char* bytes) {
  // The message schedule kept as a ring of 16 words rather than 80, and
  // each of the four kinds of round in a loop of its own, which the
  // compiler unrolls.
  std::array<std::uint32_t, 16> w{};
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = bigEndian(bytes + 4 * i);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  const auto word = [&w](std::size_t i) {
    if (i >= 16) {
      w[i % 16] = rotate(w[(i + 13) % 16] ^ w[(i + 8) % 16] ^ w[(i + 2) % 16] ^ w[i % 16], 1);
    }
    return w[i % 16];
  };
  const auto round = [&](std::uint32_t f, std::uint32_t k, std::uint32_t x) {
    const std::uint32_t next = rotate(a, 5) + f + e + k + x;
    e = d;
    d = c;
    c = rotate(b, 30);
    b = a;
    a = next;
  };
  for (std::size_t i = 0; i < 20; ++i) round((b & c) | (~b & d), 0x5A827999, word(i));
  for (std::size_t i = 20; i < 40; ++i) round(b ^ c ^ d, 0x6ED9EBA1, word(i));
  for (std::size_t i = 40; i < 60; ++i) round((b & c) | (b & d) | (c & d), 0x8F1BBCDC, word(i));
  for (std::size_t i = 60; i < 80; ++i) round(b ^ c ^ d, 0xCA62C1D6, word(i));
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

void portableBlocks(std::uint32_t* state, const unsigned char* bytes, std::size_t count) {
  for (; count > 0; --count, bytes += 64) portableBlock(state, bytes);
}

#if defined(__x86_64__) || defined(__i386__)

// The SHA extensions: four rounds an instruction, the message schedule
// in vector registers. `X[g % 4]` holds the words of the rounds 4g to
// 4g+3; at each group the later groups' words are begun (msg1, the xor)
// and finished (msg2) as far as this group's words go into them.
__attribute__((target("sha,ssse3,sse4.1"))) void shaBlocks(std::uint32_t* state,
                                                           const unsigned char* bytes,
                                                           std::size_t count) {
  const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (; count > 0; --count, bytes += 64) {
    const __m128i abcdBefore = abcd;
    const __m128i eBefore = e0;
    __m128i x[4];
    for (int i = 0; i < 4; ++i) {
      x[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i)),
                              order);
    }
    __m128i e1 = abcd;
    e0 = _mm_add_epi32(e0, x[0]);
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
    // Unrolled, so that each group's round function is a constant.
#pragma GCC unroll 19
    for (int g = 1; g < 20; ++g) {
      __m128i& mine = (g % 2 == 1) ? e1 : e0;
      __m128i& next = (g % 2 == 1) ? e0 : e1;
      const __m128i& words = x[g % 4];
      mine = _mm_sha1nexte_epu32(mine, words);
      next = abcd;
      if (g >= 3) x[(g + 1) % 4] = _mm_sha1msg2_epu32(x[(g + 1) % 4], words);
      switch (g / 5) {
        case 0: abcd = _mm_sha1rnds4_epu32(abcd, mine, 0); break;
        case 1: abcd = _mm_sha1rnds4_epu32(abcd, mine, 1); break;
        case 2: abcd = _mm_sha1rnds4_epu32(abcd, mine, 2); break;
        default: abcd = _mm_sha1rnds4_epu32(abcd, mine, 3); break;
      }
      x[(g + 3) % 4] = _mm_sha1msg1_epu32(x[(g + 3) % 4], words);
      if (g >= 2) x[(g + 2) % 4] = _mm_xor_si128(x[(g + 2) % 4], words);
    }
    e0 = _mm_sha1nexte_epu32(e0, eBefore);
    abcd = _mm_add_epi32(abcd, abcdBefore);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

bool cpuHasSha() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  const bool ssse3 = (c & (1u << 9)) != 0;
  const bool sse41 = (c & (1u << 19)) != 0;
  if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
  const bool sha = (b & (1u << 29)) != 0;
  return ssse3 && sse41 && sha;
}

#else

void shaBlocks(std::uint32_t* state, const unsigned char* bytes, std::size_t count) {
  portableBlocks(state, bytes, count);
}

bool cpuHasSha() {
  return false;
}

#endif

}  // namespace

Sha1::Sha1(Sha1Engine engine)
    : blocks_(engine == Sha1Engine::kFastest && hasFastEngine() ? shaBlocks : portableBlocks) {}

bool Sha1::hasFastEngine() {
  static const bool has = cpuHasSha();
  return has;
}

void Sha1::update(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  length_ += left;
  if (buffered_ > 0) {
    const std::size_t taken = std::min(left, buffer_.size() - buffered_);
    std::memcpy(buffer_.data() + buffered_, at, taken);
    buffered_ += taken;
    at += taken;
    left -= taken;
    if (buffered_ < buffer_.size()) return;
    blocks_(state_.data(), buffer_.data(), 1);
    buffered_ = 0;
  }
  blocks_(state_.data(), at, left / 64);
  at += left / 64 * 64;
  left %= 64;
  if (left > 0) std::memcpy(buffer_.data(), at, left);
  buffered_ = left;
}

Sha1Digest Sha1::digest() {
  const std::uint64_t bits = length_ * 8;
  // A one bit, zeros up to 8 bytes before a block's end, the length in bits.
  static const unsigned char kPadding[64] = {0x80};
  update(std::string_view(reinterpret_cast<const char*>(kPadding),
                          buffered_ < 56 ? 56 - buffered_ : 120 - buffered_));
  unsigned char length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  update(std::string_view(reinterpret_cast<const char*>(length), sizeof length));
  Sha1Digest out{};
  for (std::size_t i = 0; i < state_.size(); ++i) {
    for (int j = 0; j < 4; ++j) {
      out[4 * i + j] = static_cast<unsigned char>(state_[i] >> (24 - 8 * j));
    }
  }
  return out;
}

}  // namespace tavlorn
