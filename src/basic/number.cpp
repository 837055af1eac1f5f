#include "basic/number.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basic/failure.h"

namespace tavlorn {

namespace {

__extension__ typedef unsigned __int128 Wide;

// Significant digits beyond this many add magnitude only.
constexpr int kMaxSignificantDigits = 18;
// Far beyond any exponent a double can reach, so saturating there cannot change
// the outcome, while the sum with the digit shift still fits an int.
constexpr int kExponentCeiling = 1000000;

bool isDigitIn(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0' < base;
  if (base == 16) return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  return false;
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool fitsShort(double value) {
  return value >= -32768.0 && value <= 32767.0;
}
bool fitsLong(double value) {
  return value >= -2147483648.0 && value <= 2147483647.0;
}

// Walks a text, passing over the bytes that a decimal number may hold anywhere.
class DecimalCursor {
 public:
  explicit DecimalCursor(std::string_view text) : text_(text) {}

  // The next byte that counts, or 0 at the end of the text.
  char peek() {
    while (at_ < text_.size() && isFiller(text_[at_])) ++at_;
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  bool atEnd() {
    peek();
    return at_ >= text_.size();
  }
  void advance() { ++at_; }

 private:
  static bool isFiller(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  std::string_view text_;
  std::size_t at_ = 0;
};

double readBased(std::string_view text) {
  // `text` starts right after the "&".
  int base = 8;
  std::size_t at = 0;
  if (!text.empty() && (text[0] == 'H' || text[0] == 'h')) {
    base = 16;
    at = 1;
  } else if (!text.empty() && (text[0] == 'O' || text[0] == 'o')) {
    at = 1;
  }
  std::uint64_t magnitude = 0;
  for (; at < text.size() && isDigitIn(text[at], base); ++at) {
    magnitude = magnitude * static_cast<std::uint64_t>(base) +
                static_cast<std::uint64_t>(digitValue(text[at]));
    if (magnitude > 0xFFFFFFFFu) throw Failure(ErrorCode::kOverflow);
  }
  // Based constants are bit patterns: the top bit of the 16- or 32-bit word is the sign.
  std::int64_t value;
  const bool shortValue = magnitude <= 0xFFFFu;
  if (shortValue) {
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude));
  } else {
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  }
  if (at < text.size() && text[at] == '%' && !shortValue) throw Failure(ErrorCode::kTypeMismatch);
  return static_cast<double>(value);
}

double readDecimal(std::string_view text) {
  DecimalCursor cursor(text);
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.advance();
  }

  std::string digits;  // significant digits, without leading zeros
  int shift = 0;       // power of ten that the digits string is short of
  bool anyDigit = false;
  bool plainWhole = true;

  for (char c = cursor.peek(); c >= '0' && c <= '9'; c = cursor.peek()) {
    anyDigit = true;
    if (digits.size() < kMaxSignificantDigits) {
      if (c != '0' || !digits.empty()) digits.push_back(c);
    } else {
      ++shift;
    }
    cursor.advance();
  }
  if (cursor.peek() == '.') {
    plainWhole = false;
    cursor.advance();
    for (char c = cursor.peek(); c >= '0' && c <= '9'; c = cursor.peek()) {
      anyDigit = true;
      if (digits.size() < kMaxSignificantDigits) {
        if (c != '0' || !digits.empty()) digits.push_back(c);
        --shift;
      }
      cursor.advance();
    }
  }
  if (!anyDigit) return 0.0;

  const char mark = cursor.peek();
  if (mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd') {
    plainWhole = false;
    cursor.advance();
    bool exponentNegative = false;
    if (cursor.peek() == '+' || cursor.peek() == '-') {
      exponentNegative = cursor.peek() == '-';
      cursor.advance();
    }
    int exponent = 0;
    for (char c = cursor.peek(); c >= '0' && c <= '9'; c = cursor.peek()) {
      if (exponent < kExponentCeiling) exponent = exponent * 10 + (c - '0');
      cursor.advance();
    }
    shift += exponentNegative ? -exponent : exponent;
  }

  double value = 0.0;
  if (!digits.empty()) {
    const std::string literal = digits + "e" + std::to_string(shift);
    errno = 0;
    value = std::strtod(literal.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) throw Failure(ErrorCode::kOverflow);
    if (negative) value = -value;
  }

  switch (cursor.peek()) {
    case '%':
      if (!plainWhole || !fitsShort(value)) throw Failure(ErrorCode::kTypeMismatch);
      break;
    case '&':
      if (!plainWhole || !fitsLong(value)) throw Failure(ErrorCode::kTypeMismatch);
      break;
    default: break;
  }
  return value;
}

}  // namespace

double textToNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() &&
         (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
    ++start;
  }
  const std::string_view rest = text.substr(start);
  if (!rest.empty() && rest[0] == '&') return readBased(rest.substr(1));
  return readDecimal(rest);
}

int toInteger(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw Failure(ErrorCode::kOverflow);
  return static_cast<int>(rounded);
}

Text decimalText(std::int64_t value) {
  // Through the unsigned magnitude, so that the most negative value has one too.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return (value < 0 ? "-" : " ") + std::to_string(magnitude);
}

Text numberText(std::int64_t value) {
  return decimalText(value) + " ";
}

std::int64_t wholePercent(std::int64_t done, std::int64_t total) {
  if (total == 0) throw Failure(ErrorCode::kDivisionByZero);
  if (done == 0) return 0;
  // Where done * 100 / total is not whole, it lies at least 1 / total away from
  // the next whole number, far more than the two roundings can move it; only
  // whole results (53 of 100) need the exact emulation below.
  constexpr std::int64_t kPlain = std::int64_t{1} << 40;
  if (done > 0 && total > 0 && done < kPlain && total < kPlain && (done * 100) % total != 0) {
    return done * 100 / total;
  }
  const bool negative = (done < 0) != (total < 0);
  const auto magnitudeOf = [](std::int64_t v) -> Wide {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  };
  const Wide a = magnitudeOf(done);
  const Wide b = magnitudeOf(total);

  // Scale numerator or denominator by a power of two so that n / d lies in [1, 2);
  // then done / total = (n / d) * 2^scale.
  int scale = 0;
  Wide n = a, d = b;
  while (d * 2 <= n) {
    d *= 2;
    ++scale;
  }
  while (n < d) {
    n *= 2;
    --scale;
  }

  // The quotient as a 64-bit significand m (2^63 <= m < 2^64), rounded to nearest even:
  // done / total = m * 2^(scale - 63).
  const Wide top = n << 63;
  Wide m = top / d;
  const Wide remainder = top % d;
  if (remainder * 2 > d || (remainder * 2 == d && (m & 1) != 0)) ++m;
  if (m >> 64 != 0) {
    m >>= 1;
    ++scale;
  }

  // The product with 100, exact (it lies in [2^69, 2^71), so 6 or 7 bits go), then
  // rounded to 64 significant bits the same way.
  Wide p = m * 100;
  int drop = 0;
  while (p >> (64 + drop) != 0) ++drop;
  const Wide lost = p & ((Wide{1} << drop) - 1);
  const Wide half = Wide{1} << (drop - 1);
  p >>= drop;
  if (lost > half || (lost == half && (p & 1) != 0)) ++p;
  if (p >> 64 != 0) {
    p >>= 1;
    ++drop;
  }

  // The value is p * 2^power with p >= 2^63, so a power of 0 or more does not fit.
  const int power = drop + scale - 63;
  if (power >= 0) throw Failure(ErrorCode::kOverflow);
  const int right = -power;
  const Wide whole = right >= 64 ? 0 : p >> right;
  const bool fraction = right >= 64 || (p & ((Wide{1} << right) - 1)) != 0;
  if (!negative) return static_cast<std::int64_t>(whole);
  return -static_cast<std::int64_t>(whole) - (fraction ? 1 : 0);
}

}  // namespace tavlorn
