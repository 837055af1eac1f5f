// CRC-32 as ZIP archives and file echoes compute it (the reflected polynomial
// 0xEDB88320, all ones at the start, inverted at the end): the check a .TIC
// file's Crc line gives for the file it delivers.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavlorn {

// The CRC-32 of `bytes` following bytes whose CRC-32 is `crc` (0 for none),
// so that a file may be checksummed in pieces of any size:
// crc32(crc32(0, a), b) == crc32(0, a + b).
std::uint32_t crc32(std::uint32_t crc, std::string_view bytes);

}  // namespace tavlorn
