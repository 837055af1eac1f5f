// The bit stream of a packed ARJ member and the canonical Huffman codes read
// from it (arj_unpack.cpp's parts).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "archive/byte_source.h"

namespace tavlorn {

// The packed bytes of one member as bits, most significant first, read from
// the source in blocks. Past the packed bytes it gives zero bits, as a
// decoder looking ahead needs, but fails once it has given more than a few
// bytes of them; whether a decoder used any is asked at the end.
class BitInput {
 public:
  BitInput(ByteSource& source, std::uint64_t offset, std::uint64_t size);

  // The next `count` bits (0 to 16) as a number, without taking them.
  unsigned peek(int count) {
    if (held_ < 16) refill();
    return count == 0 ? 0 : static_cast<unsigned>(bits_ >> (64 - count));
  }
  // Takes `count` bits that a peek of at least as many has seen.
  void skip(int count) {
    bits_ <<= count;
    held_ -= count;
  }
  unsigned take(int count) {
    const unsigned value = peek(count);
    skip(count);
    return value;
  }

  // A read failed, the source ended within the packed bytes, or the decoder
  // read far past them.
  bool failed() const { return failed_; }
  // A read failed (see ByteSource::problem).
  bool unreadable() const { return unreadable_; }
  // Whether any bit taken lay past the packed bytes.
  bool ranPastEnd() const { return past_ * 8 > static_cast<std::uint64_t>(held_); }

 private:
  void refill();
  bool load();

  ByteSource& source_;
  std::uint64_t next_;  // the offset of the next block
  std::uint64_t end_;
  std::size_t capacity_;
  std::unique_ptr<char[]> block_;
  std::size_t at_ = 0, size_ = 0;  // in `block_`
  std::uint64_t bits_ = 0;         // `held_` bits, from the top
  int held_ = 0;
  std::uint64_t past_ = 0;  // zero bytes given past the end
  bool failed_ = false;
  bool unreadable_ = false;
};

// A canonical Huffman code of at most 16 bits over `kSymbols` symbols: codes
// of each length follow those of the shorter ones, in symbol order. Codes of
// up to `kFastBits` bits are found by one look-up, longer ones by length.
template <std::size_t kSymbols, int kFastBits>
class HuffmanTable {
 public:
  // From the code length of each symbol (0: none); false unless they make a
  // complete code.
  bool build(std::span<const std::uint8_t, kSymbols> lengths);
  // Every code stands for `symbol` and takes no bits; false where there is
  // no such symbol.
  bool constant(unsigned symbol) {
    if (symbol >= kSymbols) return false;
    fast_.fill(entry(symbol, 0));
    return true;
  }

  unsigned decode(BitInput& in) const {
    const unsigned bits = in.peek(16);
    const std::uint16_t found = fast_[bits >> (16 - kFastBits)];
    if (found != kLonger) {
      in.skip(found & kLengthMask);
      return found >> kLengthBits;
    }
    for (int length = kFastBits + 1;; ++length) {
      if (bits < first_[length + 1]) {
        in.skip(length);
        return sorted_[index_[length] + ((bits - first_[length]) >> (16 - length))];
      }
    }
  }

 private:
  static constexpr int kLengthBits = 5;
  static constexpr std::uint16_t kLengthMask = (1U << kLengthBits) - 1;
  static constexpr std::uint16_t kLonger = 0xFFFF;  // no symbol has it
  static_assert(kSymbols << kLengthBits < kLonger);
  static std::uint16_t entry(std::size_t symbol, int length) {
    return static_cast<std::uint16_t>(symbol << kLengthBits | static_cast<unsigned>(length));
  }

  std::array<std::uint16_t, std::size_t{1} << kFastBits> fast_{};
  // first_[n]: the first code of n bits, as the top bits of 16; first_[17] is 65536.
  std::array<std::uint32_t, 18> first_{};
  std::array<std::uint16_t, 17> index_{};  // of the first symbol of n bits in sorted_
  std::array<std::uint16_t, kSymbols> sorted_{};
};

template <std::size_t kSymbols, int kFastBits>
bool HuffmanTable<kSymbols, kFastBits>::build(std::span<const std::uint8_t, kSymbols> lengths) {
  std::array<std::uint16_t, 17> count{};
  for (const std::uint8_t length : lengths) {
    if (length > 16) return false;
    ++count[length];
  }
  count[0] = 0;
  for (int length = 1; length <= 16; ++length) {
    first_[length + 1] = first_[length] + (std::uint32_t{count[length]} << (16 - length));
    index_[length] =
        static_cast<std::uint16_t>(length == 1 ? 0 : index_[length - 1] + count[length - 1]);
  }
  if (first_[17] != 1U << 16) return false;
  std::array<std::uint16_t, 17> next = index_;
  for (std::size_t symbol = 0; symbol < kSymbols; ++symbol) {
    if (lengths[symbol] != 0) sorted_[next[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
  }
  fast_.fill(kLonger);
  for (int length = 1; length <= kFastBits; ++length) {
    const std::size_t span = std::size_t{1} << (kFastBits - length);
    std::size_t at = first_[length] >> (16 - kFastBits);
    for (std::size_t k = 0; k < count[length]; ++k, at += span) {
      const std::uint16_t value = entry(sorted_[index_[length] + k], length);
      std::fill_n(fast_.begin() + static_cast<std::ptrdiff_t>(at), span, value);
    }
  }
  return true;
}

}  // namespace tavlorn
