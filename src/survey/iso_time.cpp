#include "survey/iso_time.h"

#include <chrono>

namespace tavlorn {

namespace {

using Seconds = std::chrono::sys_seconds;

Seconds secondsOf(std::int64_t nanoseconds) {
  return std::chrono::floor<std::chrono::seconds>(
      std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(nanoseconds)));
}

// `value` in `width` digits at least, zeros in front (lists print many dates).
void appendDigits(std::string& out, long long value, int width) {
  char digits[24];
  int count = 0;
  const bool negative = value < 0;
  unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value);
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  if (negative) out.push_back('-');
  for (int pad = count; pad < width; ++pad) out.push_back('0');
  while (count > 0) out.push_back(digits[--count]);
}

std::string dateOf(Seconds time) {
  const std::chrono::year_month_day day(std::chrono::floor<std::chrono::days>(time));
  std::string text;
  appendDigits(text, static_cast<int>(day.year()), 4);
  text.push_back('-');
  appendDigits(text, static_cast<unsigned>(day.month()), 2);
  text.push_back('-');
  appendDigits(text, static_cast<unsigned>(day.day()), 2);
  return text;
}

}  // namespace

std::string isoTime(std::int64_t nanoseconds) {
  const Seconds time = secondsOf(nanoseconds);
  const std::chrono::hh_mm_ss clock(time - std::chrono::floor<std::chrono::days>(time));
  std::string text = dateOf(time);
  text.push_back('T');
  appendDigits(text, clock.hours().count(), 2);
  text.push_back(':');
  appendDigits(text, clock.minutes().count(), 2);
  text.push_back(':');
  appendDigits(text, clock.seconds().count(), 2);
  text.push_back('Z');
  return text;
}

std::string isoDate(std::int64_t nanoseconds) {
  return dateOf(secondsOf(nanoseconds));
}

std::int64_t nanosecondsNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace tavlorn
