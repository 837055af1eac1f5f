// What every reader of an archive's description holds to: the bounds of its
// search, and the words of the lasting nones that a person should know of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavlorn {

// The search gives up after this many members. Real uploads hold far fewer
// (a CD of shareware lists a few thousand files); passing over a header costs
// a few microseconds, so a hostile archive of millions of empty members costs
// no more than some tens of milliseconds.
inline constexpr int kMaxMembers = 10000;

// The most bytes of a description member read. A real FILE_ID.DIZ has at most
// 10 lines of 45 bytes, a DESC.SDI one line; 64 KiB leaves room for any
// sloppy one and keeps a hostile one from filling memory.
inline constexpr std::size_t kMaxMemberBytes = 64 * 1024;

// The most data the search may unpack only to pass over members on its way to
// a description (or, where a member's checksum covers all of it, the rest of
// a description member past kMaxMemberBytes). Where a format cannot skip a
// member without unpacking it (compressed tar, solid 7-Zip, RAR and CAB
// folders), 256 MiB take a second or a few; an archive bomb of terabytes of
// zeros would otherwise stall the run for hours. A description stands near
// the start of a real upload.
inline constexpr std::int64_t kMaxPassedOverBytes = std::int64_t{256} * 1024 * 1024;

inline constexpr char kEncrypted[] = "its description is encrypted";

inline std::string gaveUpAfterMembers() {
  return "gave up looking after " + std::to_string(kMaxMembers) + " members";
}
inline std::string gaveUpAfterUnpacking() {
  return "gave up looking after " + std::to_string(kMaxPassedOverBytes >> 20) +
         " MiB of unpacked data";
}

}  // namespace tavlorn
