// Where a byte stands in a block of 64 bytes, one bit each: the search that
// the line index of a catalogue and the diff's split into lines share, so
// that a file's line feeds are found 64 bytes a step rather than by a call
// per line.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// On x86-64 the processor may also have AVX2, which the build cannot assume:
// WideLineBytes is compiled for it, and used where the processor says so.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVLORN_WIDE_LINE_BYTES 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace tavlorn {

// Bit i is set where block[i] == byte, for i in [0, 64): a byte at a time,
// for systems without SSE2 (and for the test that the two agree).
inline std::uint64_t positionsOfEachByte(const char* block, char byte) {
  std::uint64_t bits = 0;
  for (int i = 63; i >= 0; --i) bits = bits << 1 | (block[i] == byte ? 1u : 0u);
  return bits;
}

// The same, sixteen bytes a step where the processor has SSE2.
inline std::uint64_t positionsOf(const char* block, char byte) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  std::uint64_t bits = 0;
  for (int part = 3; part >= 0; --part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    bits =
        bits << 16 | static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
  }
  return bits;
#else
  return positionsOfEachByte(block, byte);
#endif
}

// The one pass over a file that its line index makes, 64 bytes a step:
// where each block's line feeds stand, and over the blocks passed so far how
// many carriage returns they held and whether a byte 0 or 26 was among them
// (the bytes that decide by which rule the lines are read). One load of each
// sixteen bytes serves all three, where searches of their own would read the
// file three times, and a count costs less than the places would.
class LineBytes {
 public:
  // Bit i set where block[i] is a line feed, as positionsOf(block, '\n').
  std::uint64_t lineFeeds(const char* block) {
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i endMark = _mm_set1_epi8(26);
    std::uint64_t bits = 0;
    __m128i returns = _mm_setzero_si128();  // each lane counts down, at most to -4
    for (int part = 3; part >= 0; --part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
      bits =
          bits << 16 | static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
      returns = _mm_add_epi8(returns, _mm_cmpeq_epi8(bytes, carriageReturn));
      // 0 where the byte is 0 or 26, and only there: one of the two is then 0.
      least_ = _mm_min_epu8(least_, _mm_min_epu8(bytes, _mm_xor_si128(bytes, endMark)));
    }
    const __m128i zero = _mm_setzero_si128();
    returns_ = _mm_add_epi64(returns_, _mm_sad_epu8(_mm_sub_epi8(zero, returns), zero));
    return bits;
#else
    std::uint64_t bits = 0;
    for (int i = 63; i >= 0; --i) {
      const char c = block[i];
      bits = bits << 1 | (c == '\n' ? 1u : 0u);
      returns_ += c == '\r' ? 1 : 0;
      zeroOrEndMark_ = zeroOrEndMark_ || c == '\0' || c == 26;
    }
    return bits;
#endif
  }

  std::size_t carriageReturns() const {
#if defined(__SSE2__)
    std::uint64_t sums[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), returns_);
    return static_cast<std::size_t>(sums[0] + sums[1]);
#else
    return returns_;
#endif
  }

  bool heldZeroOrEndMark() const {
#if defined(__SSE2__)
    return _mm_movemask_epi8(_mm_cmpeq_epi8(least_, _mm_setzero_si128())) != 0;
#else
    return zeroOrEndMark_;
#endif
  }

 private:
#if defined(__SSE2__)
  __m128i returns_ = _mm_setzero_si128();  // two sums of 64 bits
  __m128i least_ = _mm_set1_epi8(-1);
#else
  std::size_t returns_ = 0;
  bool zeroOrEndMark_ = false;
#endif
};

#if defined(TAVLORN_WIDE_LINE_BYTES)
// LineBytes in registers of 32 bytes: half the instructions a block. Every
// method may only be called from code compiled for AVX2 (target("avx2")),
// where wideLineBytesRun() said the processor has it.
class WideLineBytes {
 public:
  [[gnu::target("avx2")]] WideLineBytes()
      : returns_(_mm256_setzero_si256()), least_(_mm256_set1_epi8(-1)) {}

  [[gnu::target("avx2")]] std::uint64_t lineFeeds(const char* block) {
    const __m256i feed = _mm256_set1_epi8('\n');
    const __m256i carriageReturn = _mm256_set1_epi8('\r');
    const __m256i endMark = _mm256_set1_epi8(26);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
    const std::uint64_t bits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, feed))) |
        static_cast<std::uint64_t>(
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, feed))))
            << 32;
    // Each lane counts down, at most to -2.
    const __m256i returns = _mm256_add_epi8(_mm256_cmpeq_epi8(low, carriageReturn),
                                            _mm256_cmpeq_epi8(high, carriageReturn));
    const __m256i zero = _mm256_setzero_si256();
    returns_ = _mm256_add_epi64(returns_, _mm256_sad_epu8(_mm256_sub_epi8(zero, returns), zero));
    least_ = _mm256_min_epu8(least_, _mm256_min_epu8(low, _mm256_xor_si256(low, endMark)));
    least_ = _mm256_min_epu8(least_, _mm256_min_epu8(high, _mm256_xor_si256(high, endMark)));
    return bits;
  }

  [[gnu::target("avx2")]] std::size_t carriageReturns() const {
    std::uint64_t sums[4];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), returns_);
    return static_cast<std::size_t>(sums[0] + sums[1] + sums[2] + sums[3]);
  }

  [[gnu::target("avx2")]] bool heldZeroOrEndMark() const {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi8(least_, _mm256_setzero_si256())) != 0;
  }

 private:
  __m256i returns_;  // four sums of 64 bits
  __m256i least_;
};

// Whether this processor has AVX2 and the system keeps its registers, for
// WideLineBytes. Asked once, when first needed: asking the processor
// (cpuid) costs a few microseconds on a virtual machine, more than a small
// file's scan gains.
inline bool wideLineBytesRun() {
  static const bool run = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d) == 0 || a < 7) return false;
    __get_cpuid(1, &a, &b, &c, &d);
    constexpr unsigned kSavesState = 1u << 27, kAvx = 1u << 28;
    if ((c & kSavesState) == 0 || (c & kAvx) == 0) return false;
    // The system saves the registers of 16 and of 32 bytes (XCR0 bits 1 and 2).
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6u) != 6u) return false;
    __get_cpuid_count(7, 0, &a, &b, &c, &d);
    constexpr unsigned kAvx2 = 1u << 5;
    return (b & kAvx2) != 0;
  }();
  return run;
}
#endif

}  // namespace tavlorn
