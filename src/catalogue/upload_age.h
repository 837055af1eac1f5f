// How long ago an upload, or a file that describes one, came to be as it is,
// and what a line says of one too young to be taken (--min-age).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/quiet_file.h"

namespace tavlorn {

// Nanoseconds since `status`'s file last changed, by the latest of its
// modification and status-change times that is not ahead of `now`. A time
// ahead of the clock says nothing of when the file came (DOS uploads often
// carry dates years ahead, which a copy keeps), while the status change
// tells when it was written here. Only where both are ahead (a clock set
// back) is the age negative, by the nearer of them.
std::int64_t ageOf(const FileStatus& status, std::int64_t now);

// The words about a file `age` nanoseconds old that is younger than
// `minAge`, which is `taken` (added, used) once it is old enough: "changed 2
// minutes ago; added from 10 minutes on (--min-age)". Empty where it is old
// enough.
std::string tooYoung(std::int64_t age, std::int64_t minAge, std::string_view taken);

}  // namespace tavlorn
