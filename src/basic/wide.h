// An unsigned whole number of 128 bits, for the exact arithmetic of the x87
// emulation in number.cpp. Written out in two 64-bit halves so that every
// compiler builds the same code: 32-bit ARM's has no 128-bit type.
#pragma once

#include <cstdint>

namespace tavlorn {

class Wide {
 public:
  constexpr Wide() = default;
  constexpr Wide(std::uint64_t low) : low_(low) {}  // implicit, as a wider integer is

  constexpr std::uint64_t low() const { return low_; }
  constexpr bool operator==(const Wide& other) const = default;
  constexpr bool operator<(const Wide& other) const {
    return high_ != other.high_ ? high_ < other.high_ : low_ < other.low_;
  }
  constexpr bool operator>(const Wide& other) const { return other < *this; }
  constexpr bool operator<=(const Wide& other) const { return !(other < *this); }

  constexpr Wide operator+(const Wide& other) const {
    const std::uint64_t low = low_ + other.low_;
    return {high_ + other.high_ + (low < low_ ? 1 : 0), low};
  }
  constexpr Wide operator-(const Wide& other) const {
    return {high_ - other.high_ - (low_ < other.low_ ? 1 : 0), low_ - other.low_};
  }
  constexpr Wide operator&(const Wide& other) const {
    return {high_ & other.high_, low_ & other.low_};
  }
  constexpr Wide operator<<(int shift) const {
    if (shift == 0) return *this;
    if (shift >= 128) return {};
    if (shift >= 64) return {low_ << (shift - 64), 0};
    return {(high_ << shift) | (low_ >> (64 - shift)), low_ << shift};
  }
  constexpr Wide operator>>(int shift) const {
    if (shift == 0) return *this;
    if (shift >= 128) return {};
    if (shift >= 64) return {0, high_ >> (shift - 64)};
    return {high_ >> shift, (low_ >> shift) | (high_ << (64 - shift))};
  }
  // A product that must fit 128 bits (the callers multiply by 2 and by 100).
  constexpr Wide operator*(std::uint32_t factor) const {
    const std::uint64_t lowLow = (low_ & 0xFFFFFFFFu) * factor;
    const std::uint64_t lowHigh = (low_ >> 32) * factor;
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu);
    return {high_ * factor + (lowHigh >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & 0xFFFFFFFFu)};
  }
  Wide& operator*=(std::uint32_t factor) { return *this = *this * factor; }
  Wide& operator>>=(int shift) { return *this = *this >> shift; }
  Wide& operator++() { return *this = *this + 1; }

  struct Division;
  // The quotient and remainder of *this / divisor, divisor from 1 to 2^127:
  // one bit a step, which the rare exact case can afford.
  constexpr Division dividedBy(const Wide& divisor) const;

 private:
  constexpr Wide(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

struct Wide::Division {
  Wide quotient;
  Wide remainder;
};

constexpr Wide::Division Wide::dividedBy(const Wide& divisor) const {
  Division result;
  for (int bit = 127; bit >= 0; --bit) {
    result.remainder = (result.remainder << 1) + ((*this >> bit).low_ & 1);
    result.quotient = result.quotient << 1;
    if (divisor <= result.remainder) {
      result.remainder = result.remainder - divisor;
      result.quotient = result.quotient + 1;
    }
  }
  return result;
}

}  // namespace tavlorn
