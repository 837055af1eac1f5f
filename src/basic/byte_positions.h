// Where a byte stands in a block of 64 bytes, one bit each: the search that
// the line index of a catalogue and the diff's split into lines share, so
// that a file's line feeds are found 64 bytes a step rather than by a call
// per line.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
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

}  // namespace tavlorn
