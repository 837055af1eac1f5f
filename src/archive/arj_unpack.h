// Unpacking one member of an ARJ archive: stored (method 0), LZ77 with
// Huffman codes sent block by block (methods 1 to 3, which differ only in how
// hard the packer searched), and LZ77 with fixed codes (method 4).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/bounded_text.h"
#include "archive/byte_source.h"

namespace tavlorn {

struct PackedMember {
  std::uint64_t offset = 0;      // of its packed bytes in the source
  std::uint64_t packedSize = 0;  // as its header says
  std::uint64_t size = 0;        // unpacked, as its header says
  int method = 0;                // 0 to 4
  std::size_t keep = 0;          // the most of its first bytes kept
  // The most work the unpacking may take, in unpacked bytes (a block of
  // methods 1 to 3 counts as kBlockWork more, for its code tables). A member
  // of a larger size is not unpacked at all.
  std::uint64_t work = 0;
};

// What building one block's code tables costs, counted as unpacked bytes: a
// hostile stream of tiny blocks would otherwise rebuild tables for ever.
inline constexpr std::uint64_t kBlockWork = 4096;

struct Unpacked {
  enum class Status {
    kDone,         // every byte unpacked: `crc` is theirs
    kDamaged,      // the packed bytes are no such stream, or end too early
    kUnreadable,   // a read of the source failed (see ByteSource::problem)
    kTooMuchWork,  // past `work`
  };
  Status status = Status::kDone;
  // The whole lines within the first `keep` bytes, and a count of those past them.
  BoundedText text{0};
  std::uint32_t crc = 0;  // CRC-32 of all of them
};

// Unpacks `member` from `source`, keeping its first bytes and computing the
// CRC-32 of all of them; memory is a 64 KiB window and `keep`, whatever the
// member's size. The method must be one of 0 to 4.
Unpacked unpackArjMember(ByteSource& source, const PackedMember& member);

}  // namespace tavlorn
