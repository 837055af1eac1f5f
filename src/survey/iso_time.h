// Times as ISO 8601 gives them, in UTC.
#pragma once

#include <cstdint>
#include <string>

namespace tavlorn {

// "2024-01-31T12:34:56Z" for `nanoseconds` since the epoch (cut to the second).
std::string isoTime(std::int64_t nanoseconds);

// "2024-01-31": the day of `nanoseconds` since the epoch, in UTC.
std::string isoDate(std::int64_t nanoseconds);

// Nanoseconds since the epoch now, by the system's clock.
std::int64_t nanosecondsNow();

}  // namespace tavlorn
