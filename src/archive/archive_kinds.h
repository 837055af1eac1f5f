// Archive kinds that DOS file areas hold and that tavlorn reads no
// description from, told by their first bytes: an upload of such a kind is
// added without a description, with a line that names its kind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlorn {

// Bytes at an offset; where `mask` is given, each byte is compared after an
// AND with the mask's byte.
struct MagicBytes {
  std::size_t offset = 0;
  std::string_view bytes;
  std::string_view mask = {};
};

// A zero byte somewhere from `from` up to `to` (not included), where a
// header ends a name with one: a text holds none. Empty (`to` 0): always there.
struct ZeroByteIn {
  std::size_t from = 0;
  std::size_t to = 0;
};

struct ArchiveKind {
  std::string_view name;          // as a line names it: "an ARC archive"
  MagicBytes first, second = {};  // both must match; an empty `second` always does
  ZeroByteIn zero = {};           // must be there too
};

// The first row that `head`, a file's first bytes, matches; nullptr for none.
const ArchiveKind* kindWithoutReader(std::string_view head);

// The problem words for an upload of `kind`.
std::string noReaderFor(const ArchiveKind& kind);

}  // namespace tavlorn
