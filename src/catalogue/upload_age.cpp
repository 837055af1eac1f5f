#include "catalogue/upload_age.h"

#include <algorithm>

namespace tavlorn {
namespace {

constexpr std::int64_t kMinute = std::int64_t{60} * 1000000000;

std::string minutesText(std::int64_t minutes) {
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

}  // namespace

std::int64_t ageOf(const FileStatus& status, std::int64_t now) {
  const std::int64_t modified = status.modified, arrived = status.arrived;
  if (modified <= now && arrived <= now) return now - std::max(modified, arrived);
  if (modified <= now) return now - modified;
  if (arrived <= now) return now - arrived;
  return now - std::min(modified, arrived);
}

std::string tooYoung(std::int64_t age, std::int64_t minAge, std::string_view taken) {
  if (age >= minAge) return {};
  const std::string wait = minutesText(minAge / kMinute);
  const std::string verb(taken);
  if (age < 0) {
    // A clock set back, or a file from a machine whose clock runs ahead.
    return "changed " + minutesText((-age + kMinute - 1) / kMinute) +
           " ahead of this machine's clock; " + verb + " " + wait + " after that (--min-age)";
  }
  const std::int64_t minutes = age / kMinute;
  const std::string ago = minutes == 0 ? "less than a minute" : minutesText(minutes);
  return "changed " + ago + " ago; " + verb + " from " + wait + " on (--min-age)";
}

}  // namespace tavlorn
