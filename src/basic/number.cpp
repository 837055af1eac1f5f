#include "basic/number.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basic/failure.h"
#include "basic/wide.h"

namespace tavlorn {

namespace {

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
  const bool shortValue = magnitude <= 0xFFFFu;
  const std::int64_t value =
      shortValue ? std::int64_t{static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude))}
                 : std::int64_t{static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude))};
  if (at < text.size() && text[at] == '%' && !shortValue) throw Failure(ErrorCode::kTypeMismatch);
  return static_cast<double>(value);
}

bool isDecimalDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads an optional sign; true for a minus.
bool readSign(DecimalCursor& cursor) {
  const char c = cursor.peek();
  if (c != '+' && c != '-') return false;
  cursor.advance();
  return c == '-';
}

// The digits of a decimal number as read, before and after its point: the
// value is digits * 10^shift.
struct Significand {
  std::string digits;  // significant digits, without leading zeros
  int shift = 0;       // power of ten that the digits string is short of
  bool anyDigit = false;
  bool plainWhole = true;  // no point and no exponent

  // A digit before the point; beyond the significant ones it adds magnitude only.
  void addWholeDigit(char c) {
    anyDigit = true;
    if (digits.size() < kMaxSignificantDigits) {
      keep(c);
    } else {
      ++shift;
    }
  }

  // A digit after the point; beyond the significant ones it is dropped.
  void addFractionDigit(char c) {
    anyDigit = true;
    if (digits.size() < kMaxSignificantDigits) {
      keep(c);
      --shift;
    }
  }

 private:
  void keep(char c) {
    if (c != '0' || !digits.empty()) digits.push_back(c);
  }
};

Significand readSignificand(DecimalCursor& cursor) {
  Significand significand;
  for (char c = cursor.peek(); isDecimalDigit(c); c = cursor.peek()) {
    significand.addWholeDigit(c);
    cursor.advance();
  }
  if (cursor.peek() == '.') {
    significand.plainWhole = false;
    cursor.advance();
    for (char c = cursor.peek(); isDecimalDigit(c); c = cursor.peek()) {
      significand.addFractionDigit(c);
      cursor.advance();
    }
  }
  return significand;
}

bool isExponentMark(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// The signed power of ten after an exponent mark; no digits give 0.
int readExponent(DecimalCursor& cursor) {
  const bool negative = readSign(cursor);
  int exponent = 0;
  for (char c = cursor.peek(); isDecimalDigit(c); c = cursor.peek()) {
    if (exponent < kExponentCeiling) exponent = exponent * 10 + (c - '0');
    cursor.advance();
  }
  return negative ? -exponent : exponent;
}

// The nearest double, through the C library's correctly rounded conversion.
double valueOf(const Significand& significand, bool negative) {
  if (significand.digits.empty()) return 0.0;
  const std::string literal = significand.digits + "e" + std::to_string(significand.shift);
  errno = 0;
  const double value = std::strtod(literal.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) throw Failure(ErrorCode::kOverflow);
  return negative ? -value : value;
}

// A % or & mark after the number asks for a whole number in its range.
void checkTypeMark(char mark, bool plainWhole, double value) {
  if (mark == '%' && (!plainWhole || !fitsShort(value))) throw Failure(ErrorCode::kTypeMismatch);
  if (mark == '&' && (!plainWhole || !fitsLong(value))) throw Failure(ErrorCode::kTypeMismatch);
}

double readDecimal(std::string_view text) {
  DecimalCursor cursor(text);
  const bool negative = readSign(cursor);
  Significand significand = readSignificand(cursor);
  if (!significand.anyDigit) return 0.0;
  if (isExponentMark(cursor.peek())) {
    significand.plainWhole = false;
    cursor.advance();
    significand.shift += readExponent(cursor);
  }
  const double value = valueOf(significand, negative);
  checkTypeMark(cursor.peek(), significand.plainWhole, value);
  return value;
}

// A positive number as the x87 extended format holds it: significand *
// 2^exponent, with 2^63 <= significand < 2^64.
struct Extended {
  Wide significand;
  int exponent;
};

Wide magnitudeOf(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// Where done * 100 / total is not whole, it lies at least 1 / total away from
// the next whole number, far more than the two roundings can move it; only
// whole results (53 of 100) need the exact emulation.
bool isPlainFraction(std::int64_t done, std::int64_t total) {
  constexpr std::int64_t kPlain = std::int64_t{1} << 40;
  return done > 0 && total > 0 && done < kPlain && total < kPlain && (done * 100) % total != 0;
}

// a / b, both positive, rounded to 64 significant bits, to nearest even.
Extended quotientOf(Wide a, Wide b) {
  // Scale numerator or denominator by a power of two so that n / d lies in [1, 2);
  // then a / b = (n / d) * 2^scale.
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
  const Wide::Division division = (n << 63).dividedBy(d);
  Wide m = division.quotient;
  const Wide remainder = division.remainder;
  if (remainder * 2 > d || (remainder * 2 == d && (m & 1) != 0)) ++m;
  if ((m >> 64) != 0) {
    m >>= 1;
    ++scale;
  }
  return Extended{m, scale - 63};
}

// The product with 100, exact (it lies in [2^69, 2^71), so 6 or 7 bits go),
// then rounded to 64 significant bits to nearest even.
Extended timesHundred(Extended value) {
  Wide p = value.significand * 100;
  int drop = 0;
  while ((p >> (64 + drop)) != 0) ++drop;
  const Wide lost = p & ((Wide{1} << drop) - 1);
  const Wide half = Wide{1} << (drop - 1);
  p >>= drop;
  if (lost > half || (lost == half && (p & 1) != 0)) ++p;
  if ((p >> 64) != 0) {
    p >>= 1;
    ++drop;
  }
  return Extended{p, value.exponent + drop};
}

// The floor of the value, or of its negation when `negative`.
std::int64_t floorOf(Extended value, bool negative) {
  // With a significand of 2^63 or more, an exponent of 0 or more does not fit.
  if (value.exponent >= 0) throw Failure(ErrorCode::kOverflow);
  const int right = -value.exponent;
  const Wide p = value.significand;
  const Wide whole = right >= 64 ? 0 : p >> right;
  const bool fraction = right >= 64 || (p & ((Wide{1} << right) - 1)) != 0;
  if (!negative) return static_cast<std::int64_t>(whole.low());
  return -static_cast<std::int64_t>(whole.low()) - (fraction ? 1 : 0);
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
  // Halves to the even neighbour, as nearbyint in the default rounding mode
  // does, but without the maths library, which the program then need not
  // load at every start. Anything outside this span (NaN too) rounds outside
  // 16 bits.
  if (!(value > -32769.0 && value < 32768.0)) throw Failure(ErrorCode::kOverflow);
  auto whole = static_cast<int>(value);   // towards zero
  const double fraction = value - whole;  // exact: whole and value are this close
  if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) ++whole;
  if (fraction < -0.5 || (fraction == -0.5 && whole % 2 != 0)) --whole;
  if (whole < -32768 || whole > 32767) throw Failure(ErrorCode::kOverflow);
  return whole;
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
  if (isPlainFraction(done, total)) return done * 100 / total;
  const bool negative = (done < 0) != (total < 0);
  return floorOf(timesHundred(quotientOf(magnitudeOf(done), magnitudeOf(total))), negative);
}

}  // namespace tavlorn
