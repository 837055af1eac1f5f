#include "survey/iso_time.h"

#include <chrono>
#include <cstdio>

namespace tavlorn {

namespace {

using Seconds = std::chrono::sys_seconds;

Seconds secondsOf(std::int64_t nanoseconds) {
  return std::chrono::floor<std::chrono::seconds>(
      std::chrono::sys_time<std::chrono::nanoseconds>(std::chrono::nanoseconds(nanoseconds)));
}

std::string dateOf(Seconds time) {
  const std::chrono::year_month_day day(std::chrono::floor<std::chrono::days>(time));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

}  // namespace

std::string isoTime(std::int64_t nanoseconds) {
  const Seconds time = secondsOf(nanoseconds);
  const std::chrono::hh_mm_ss clock(time - std::chrono::floor<std::chrono::days>(time));
  char text[16];
  std::snprintf(text, sizeof text, "T%02d:%02d:%02dZ", static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return dateOf(time) + text;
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
