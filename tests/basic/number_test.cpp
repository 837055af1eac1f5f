#include "basic/number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "support/failure_matchers.h"

namespace tavlorn {
namespace {

struct NumberCase {
  std::string text;
  double expected;
};

TEST(TextToNumber, ReadsTheDecimalNumberAtTheFront) {
  const NumberCase cases[] = {
      {"  14", 14},
      {"14ABC", 14},
      {"1 4", 14},
      {"+14", 14},
      {"-3", -3},
      {"- 3", -3},
      {"\t\n 14", 14},
      {"1\t2\n3\r4", 1234},
      {"2E2", 200},
      {"2e2", 200},
      {"2D2", 200},
      {"2 E 2", 200},
      {"2d-2", 0.02},
      {"2E+3", 2000},
      {"2E", 2},
      {"2E-", 2},
      {"1.5", 1.5},
      {"-.25", -0.25},
      {".5", 0.5},
      {"1.2.3", 1.2},
      {"1,5", 1},
      {"12-3", 12},
      {"000000000000000000000012", 12},
      {"0.000000000000000000001234", 1.234e-21},
      // Nothing that reads as digits at the front.
      {"", 0},
      {"ABC", 0},
      {"+", 0},
      {"-", 0},
      {".", 0},
      {"E5", 0},
      {"+-3", 0},
      {"\r", 0},
      // Type marks that suit the number end it and are otherwise ignored.
      {"12%", 12},
      {"12 %", 12},
      {"04%", 4},
      {"12%15%", 12},
      {"-32768%", -32768},
      {"32767%", 32767},
      {"70000&", 70000},
      {"2147483647&", 2147483647},
      {"-2147483648&", -2147483648.0},
      {"1.5!", 1.5},
      {"1E3#", 1000},
      {"1.5#%", 1.5},
      // A mark with no number in front of it is not looked at.
      {"%", 0},
      {"%12%", 0},
      {" sure, 50%", 0},
      {".%", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textToNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(TextToNumber, NoNumberGivesPositiveZero) {
  EXPECT_FALSE(std::signbit(textToNumber("-")));
  EXPECT_FALSE(std::signbit(textToNumber("-0")));
}

TEST(TextToNumber, ReadsHexadecimalAndOctalAsMachineWords) {
  const NumberCase cases[] = {
      {"&HFF", 255},
      {"&hff", 255},
      {"&HfF", 255},
      {"  &H10", 16},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&HFFFF", -1},
      {"&H0000FFFF", -1},
      {"&H10000", 65536},
      {"&H7FFFFFFF", 2147483647},
      {"&H80000000", -2147483648.0},
      {"&HFFFFFFFF", -1},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&177777", -1},
      {"&18", 1},
      {"&O9", 0},
      {"&H1 2", 1},
      {"&H", 0},
      {"&HG", 0},
      {"&", 0},
      {"&H-1", 0},
      {"&HFFFF%", -1},
      {"&H10000&", 65536},
      {"&HFFFFFFFF&", -1},
      {"&H10 %", 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textToNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(TextToNumber, TakesEighteenSignificantDigits) {
  // 1 + 2^-53 lies halfway between 1 and the next double. The full text is just above
  // that point and would round up; its first 18 digits lie below it and round down.
  EXPECT_EQ(textToNumber("1.000000000000000111023"), 1.0);
  EXPECT_EQ(textToNumber("1.00000000000000011102230246251565404"), 1.0);
  // Integer digits beyond the eighteenth still count for the magnitude.
  EXPECT_EQ(textToNumber("12345678901234567890123"), 123456789012345678e5);
  EXPECT_EQ(textToNumber("1234567890123456789.5E-1"), 123456789012345678.0);
  // The converted digits are correctly rounded.
  EXPECT_EQ(textToNumber("0.1"), 0.1);
  EXPECT_EQ(textToNumber("123456789012345678"), 123456789012345678.0);
  EXPECT_EQ(textToNumber("1.7976931348623157E308"), std::numeric_limits<double>::max());
}

TEST(TextToNumber, HugeExponentsNeedNoRoom) {
  EXPECT_EQ(textToNumber("0E99999999999999999999"), 0.0);
  EXPECT_EQ(textToNumber("1E-99999999999999999999"), 0.0);
  EXPECT_EQ(textToNumber("0.000000000000000000001E21"), 1.0);
  EXPECT_FAILS_WITH(ErrorCode::kOverflow, textToNumber("1E99999999999999999999"));
}

TEST(TextToNumber, FailsBeyondTheRangeAndOnUnsuitedTypeMarks) {
  const struct {
    std::string text;
    ErrorCode message;
  } cases[] = {
      {"1E400", ErrorCode::kOverflow},
      {"-1D309", ErrorCode::kOverflow},
      {"1.8E308", ErrorCode::kOverflow},
      {"&H100000000", ErrorCode::kOverflow},
      {"&O77777777777", ErrorCode::kOverflow},
      {"1.5%", ErrorCode::kTypeMismatch},
      {"1.%", ErrorCode::kTypeMismatch},
      {"1E2%", ErrorCode::kTypeMismatch},
      {"1.5 %", ErrorCode::kTypeMismatch},
      {"32768%", ErrorCode::kTypeMismatch},
      {"-32769%", ErrorCode::kTypeMismatch},
      {"99999999999999999999%", ErrorCode::kTypeMismatch},
      {"2147483648&", ErrorCode::kTypeMismatch},
      {"-2147483649&", ErrorCode::kTypeMismatch},
      {"1.0&", ErrorCode::kTypeMismatch},
      {"&H10000%", ErrorCode::kTypeMismatch},
      {"&HFFFFFFFF%", ErrorCode::kTypeMismatch},
  };
  for (const auto& c : cases) {
    EXPECT_FAILS_WITH(c.message, textToNumber(c.text)) << '"' << c.text << '"';
  }
}

TEST(ToInteger, RoundsHalvesToEven) {
  const struct {
    double value;
    int expected;
  } cases[] = {
      {14.5, 14},         {15.5, 16},
      {-2.5, -2},         {0.5, 0},
      {-0.5, 0},          {1.5, 2},
      {2.6, 3},           {-2.6, -3},
      {14.4999, 14},      {-32768.4, -32768},
      {-32768.5, -32768}, {32766.5, 32766},
      {32767.4, 32767},   {0, 0},
      {-1.5, -2},         {2.5, 2},
      {-32767.5, -32768}, {0.49999999999999994, 0},
      {-0.0, 0},          {32767.499, 32767},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toInteger(c.value), c.expected) << c.value;
  }
}

TEST(ToInteger, FailsOutsideSixteenBits) {
  const double cases[] = {32767.5,
                          40000,
                          -32768.6,
                          -32768.500001,
                          32768,
                          -32769,
                          1e300,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double value : cases) {
    EXPECT_FAILS_WITH(ErrorCode::kOverflow, toInteger(value)) << value;
  }
}

TEST(NumberForms, WholeNumbersHaveASignPlace) {
  const struct {
    std::int64_t value;
    std::string decimal;
  } cases[] = {
      {3300, " 3300"},
      {-7, "-7"},
      {0, " 0"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimalText(c.value), c.decimal);
    EXPECT_EQ(numberText(c.value), c.decimal + " ");
  }
}

TEST(WholePercent, RoundsQuotientAndProductToSixtyFourBits) {
  const struct {
    std::int64_t done, total, expected;
  } cases[] = {
      {53, 100, 52},   {59, 100, 58}, {45, 100, 45},
      {100, 100, 100}, {1, 3, 33},    {2, 3, 66},
      {0, 7, 0},       {1, 2, 50},    {7, 7, 100},
      {1, 1000, 0},    {3, 1, 300},   {std::int64_t{1} << 62, std::int64_t{1} << 62, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wholePercent(c.done, c.total), c.expected) << c.done << "/" << c.total;
  }
}

// Below zero the whole part is the floor, as for the x87 extended format; a
// percentage beyond 63 bits does not fit.
TEST(WholePercent, FloorsBelowZeroAndOverflowsBeyondSixtyThreeBits) {
  const struct {
    std::int64_t done, total, expected;
  } cases[] = {
      {-1, 3, -34},    {1, -3, -34},      {-53, 100, -53},
      {53, -100, -53}, {-53, -100, 52},   {-3, -1, 300},
      {-6, 3, -200},   {-100, 100, -100}, {92233720368547758, 1, 9223372036854775800},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wholePercent(c.done, c.total), c.expected) << c.done << "/" << c.total;
  }
  EXPECT_FAILS_WITH(ErrorCode::kOverflow, wholePercent(92233720368547759, 1));
  EXPECT_FAILS_WITH(ErrorCode::kOverflow, wholePercent(-(std::int64_t{1} << 62), 1));
}

TEST(WholePercent, TotalZeroIsADivisionByZero) {
  EXPECT_FAILS_WITH(ErrorCode::kDivisionByZero, wholePercent(0, 0));
  EXPECT_FAILS_WITH(ErrorCode::kDivisionByZero, wholePercent(5, 0));
}

#if defined(__x86_64__) || defined(__i386__)
// Here long double is the x87 extended format, the arithmetic the percentage copies.
std::int64_t extendedPercent(std::int64_t done, std::int64_t total) {
  volatile long double q = static_cast<long double>(done) / static_cast<long double>(total);
  volatile long double p = q * 100.0L;
  return static_cast<std::int64_t>(std::floor(static_cast<long double>(p)));
}

TEST(WholePercent, MatchesExtendedPrecisionForSmallTotals) {
  int mismatches = 0;
  for (std::int64_t total = 1; total <= 2000; ++total) {
    for (std::int64_t done = 0; done <= total; ++done) {
      if (wholePercent(done, total) != extendedPercent(done, total) && ++mismatches <= 10) {
        ADD_FAILURE() << done << "/" << total << ": " << wholePercent(done, total) << " vs "
                      << extendedPercent(done, total);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(WholePercent, MatchesExtendedPrecisionForLargeValues) {
  std::mt19937_64 random(20240531);
  constexpr std::int64_t kLimit = std::int64_t{1} << 62;
  int mismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    // Totals of every size, from a few bytes to the limit.
    const int bits = 1 + static_cast<int>(random() % 62);
    const std::int64_t total =
        1 + static_cast<std::int64_t>(
                random() % static_cast<std::uint64_t>(std::min(kLimit, std::int64_t{1} << bits)));
    std::int64_t done = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(total + 1));
    if (i % 10 == 0)
      done = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(kLimit));
    if (i % 10 == 1) done = total - static_cast<std::int64_t>(random() % 4 % (total + 1));
    if (done / total > 1000) continue;
    if (wholePercent(done, total) != extendedPercent(done, total) && ++mismatches <= 10) {
      ADD_FAILURE() << done << "/" << total << ": " << wholePercent(done, total) << " vs "
                    << extendedPercent(done, total);
    }
  }
  EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
}  // namespace tavlorn
