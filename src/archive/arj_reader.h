// The description an ARJ archive carries, read by a reader of our own: no
// library at hand reads ARJ, the second archive kind of DOS file areas.
#pragma once

#include <cstddef>
#include <string_view>

#include "archive/byte_source.h"
#include "archive/description.h"

namespace tavlorn {

// Whether `head`, a file's first bytes, begins as an ARJ archive does.
bool startsAsArj(std::string_view head);

// Where in `bytes` (the first bytes of a program) the first ARJ main header
// stands, the archive of a self-extracting one: the two bytes 0x60 0xEA, a
// basic header of the main header's type whose CRC-32 is right; npos for none.
std::size_t arjArchiveWithin(std::string_view bytes);

// Looks for FILE_ID.DIZ, else DESC.SDI, at the top level of the ARJ archive
// in `source` (names compared ignoring ASCII case; a name holding '/' or '\'
// lies in a folder), unpacks it and checks its CRC-32. The archive is read
// to its end-of-archive header, the CRC of every header checked, passing
// over packed data without reading it; a description counts only then, and
// whatever it finds there shows the archive whole.
// None: no such member, an empty one, an encrypted one, one split across
// volumes (the rest is in another file, which no run reads with this one),
// one packed by a method past 4, a bound met (members, unpacked bytes).
// Passing: a read fails, a header is damaged, the archive is cut short
// anywhere, the member does not unpack or fails its CRC check.
Description readArjDescription(ByteSource& source);

}  // namespace tavlorn
