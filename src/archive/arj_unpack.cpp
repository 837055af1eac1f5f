// The decoders follow the published description of the format: a bit stream
// read most significant bit first; methods 1 to 3 send, per block, the code
// lengths of a table of lengths, then through it those of the 510 literals
// and match lengths, then those of the 17 classes of match distance, all
// canonical Huffman codes of at most 16 bits; method 4 writes a match length
// and a distance each as a unary count of extra bits and those bits.
#include "archive/arj_unpack.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <span>
#include <string_view>

#include "archive/arj_bits.h"
#include "basic/crc32.h"

namespace tavlorn {
namespace {

using Status = Unpacked::Status;

// The window: a power of two, at least the farthest distance either coding
// can send (65536 for methods 1 to 3, 15872 for method 4).
constexpr std::size_t kWindowBytes = 64 * 1024;

// The shortest match; a code for a match length says how much longer.
constexpr unsigned kMinMatch = 3;

// Methods 1 to 3: the codes of a block.
// The literals, then the match lengths 3 to 256.
constexpr std::size_t kLiteralCodes = 256 + (256 - kMinMatch + 1);
// The distance less one: 0 or 1 as they are; k above, 2^(k-1) and k-1 bits more.
constexpr std::size_t kDistanceCodes = 17;
// The codes of the literal table's code lengths: three runs of zeros, then
// the lengths 1 to 16.
constexpr std::size_t kLengthCodes = 19;
constexpr int kLiteralCountBits = 9;
constexpr int kDistanceCountBits = 5;
constexpr int kLengthCountBits = 5;
// After the third code length of the table of lengths, two bits count the
// code lengths of zero that follow.
constexpr std::size_t kZerosAfterLength = 3;

using LiteralTable = HuffmanTable<kLiteralCodes, 12>;
using LengthTable = HuffmanTable<kLengthCodes, 8>;
using DistanceTable = HuffmanTable<kDistanceCodes, 8>;

// The first bytes kept and the CRC of all.
class Sink {
 public:
  explicit Sink(std::size_t keep) : text_(keep) {}
  void take(std::string_view bytes) {
    crc_ = crc32(crc_, bytes);
    text_.take(bytes);
  }
  Unpacked done() { return {Status::kDone, std::move(text_), crc_}; }

 private:
  BoundedText text_;
  std::uint32_t crc_ = 0;
};

// The unpacked bytes, through a window that the matches copy from. A member
// no larger than the window needs a window only of its own size.
class Output {
 public:
  Output(std::uint64_t size, std::size_t keep)
      : size_(size),
        mask_(
            std::bit_ceil(std::max<std::uint64_t>(std::min<std::uint64_t>(size, kWindowBytes), 1)) -
            1),
        window_(std::make_unique_for_overwrite<char[]>(mask_ + 1)),
        sink_(keep) {}

  bool full() const { return at_ == size_; }

  void put(unsigned byte) {
    window_[at_ & mask_] = static_cast<char>(byte);
    if ((++at_ & mask_) == 0) flush();
  }
  // False when the match reaches before the first byte or past the last.
  bool copy(std::uint64_t distance, unsigned length) {
    if (distance > at_ || length > size_ - at_) return false;
    for (; length > 0; --length) {
      window_[at_ & mask_] = window_[(at_ - distance) & mask_];
      if ((++at_ & mask_) == 0) flush();
    }
    return true;
  }
  Unpacked done() {
    if ((at_ & mask_) != 0) flush();
    return sink_.done();
  }

 private:
  void flush() {
    const std::size_t end = (at_ & mask_) == 0 ? mask_ + 1 : at_ & mask_;
    sink_.take(std::string_view(window_.get(), end));
  }

  std::uint64_t size_;
  std::uint64_t at_ = 0;
  std::size_t mask_;
  std::unique_ptr<char[]> window_;
  Sink sink_;
};

// The code lengths of the table of lengths or of the distance table:
// a count, then each length in three bits, 7 meaning 7 and one more for each
// 1 bit that follows it up to a 0 bit. A count of zero sends the one symbol
// every code stands for.
template <std::size_t kSymbols, int kFastBits>
bool readShortTable(BitInput& in, int countBits, std::size_t zerosAfter,
                    HuffmanTable<kSymbols, kFastBits>& table) {
  const unsigned count = in.take(countBits);
  if (count == 0) return table.constant(in.take(countBits));
  if (count > kSymbols) return false;
  std::array<std::uint8_t, kSymbols> lengths{};
  for (std::size_t i = 0; i < count;) {
    const unsigned bits = in.peek(16);
    unsigned length = bits >> 13;
    if (length == 7) {
      for (unsigned mask = 1U << 12; (bits & mask) != 0; mask >>= 1) ++length;
      if (length > 16) return false;
      in.skip(static_cast<int>(length) - 3);
    } else {
      in.skip(3);
    }
    lengths[i++] = static_cast<std::uint8_t>(length);
    if (i == zerosAfter) {
      const unsigned zeros = in.take(2);
      if (i + zeros > kSymbols) return false;
      i += zeros;
    }
  }
  return table.build(lengths);
}

// The code lengths of the literal table, coded with the table of lengths:
// its symbols 0, 1 and 2 are runs of zeros (one; 3 to 18; 20 to 531), the
// others a length of the symbol less 2.
bool readLiteralTable(BitInput& in, const LengthTable& lengthCodes, LiteralTable& table) {
  const unsigned count = in.take(kLiteralCountBits);
  if (count == 0) return table.constant(in.take(kLiteralCountBits));
  if (count > kLiteralCodes) return false;
  std::array<std::uint8_t, kLiteralCodes> lengths{};
  for (std::size_t i = 0; i < count;) {
    const unsigned code = lengthCodes.decode(in);
    if (code > 2) {
      lengths[i++] = static_cast<std::uint8_t>(code - 2);
      continue;
    }
    const unsigned zeros = code == 0 ? 1 : code == 1 ? in.take(4) + 3 : in.take(9) + 20;
    if (i + zeros > kLiteralCodes) return false;
    i += zeros;
  }
  return table.build(lengths);
}

// Methods 1 to 3.
Status unpackBlocks(BitInput& in, Output& out, std::uint64_t work) {
  // Three tables of some kilobytes each: on the heap, with the window.
  struct Tables {
    LengthTable lengths;
    LiteralTable literals;
    DistanceTable distances;
  };
  const auto tables = std::make_unique<Tables>();
  unsigned codesLeft = 0;  // in the current block
  while (!out.full()) {
    if (codesLeft == 0) {
      if (work < kBlockWork) return Status::kTooMuchWork;
      work -= kBlockWork;
      codesLeft = in.take(16);
      if (codesLeft == 0 ||
          !readShortTable(in, kLengthCountBits, kZerosAfterLength, tables->lengths) ||
          !readLiteralTable(in, tables->lengths, tables->literals) ||
          !readShortTable(in, kDistanceCountBits, 0, tables->distances)) {
        return Status::kDamaged;
      }
    }
    --codesLeft;
    const unsigned code = tables->literals.decode(in);
    if (code < 256) {
      out.put(code);
    } else {
      const unsigned length = code - 256 + kMinMatch;
      unsigned distance = tables->distances.decode(in);
      if (distance > 1) distance = (1U << (distance - 1)) + in.take(static_cast<int>(distance) - 1);
      if (!out.copy(distance + 1, length)) return Status::kDamaged;
    }
    if (in.failed()) return Status::kDamaged;
  }
  return Status::kDone;
}

// A number as method 4 writes it: 1 bits, up to a 0 bit or until `most`
// is reached, each widening the field that follows by one bit from
// `fewest`; the values of each width follow those of the narrower ones.
unsigned readFixedCode(BitInput& in, int fewest, int most) {
  unsigned below = 0;
  int width = fewest;
  while (width < most && in.take(1) != 0) {
    below += 1U << width;
    ++width;
  }
  return below + in.take(width);
}

// Method 4: a length code of 0 is a literal in eight bits; any other, a
// match of that many bytes and two more, then its distance less one.
Status unpackFixed(BitInput& in, Output& out) {
  while (!out.full()) {
    const unsigned length = readFixedCode(in, 0, 7);
    if (length == 0) {
      out.put(in.take(8));
    } else if (!out.copy(readFixedCode(in, 9, 13) + 1, length + kMinMatch - 1)) {
      return Status::kDamaged;
    }
    if (in.failed()) return Status::kDamaged;
  }
  return Status::kDone;
}

constexpr std::size_t kReadBlock = 64 * 1024;

Unpacked failed(Status status) {
  return {status, BoundedText(0), 0};
}

Unpacked unpackStored(ByteSource& source, const PackedMember& member) {
  if (member.packedSize != member.size) return failed(Status::kDamaged);
  Sink sink(member.keep);
  std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(member.size, kReadBlock)),
                    '\0');
  for (std::uint64_t done = 0; done < member.size;) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(member.size - done, kReadBlock));
    const ReadResult got = source.readAt(member.offset + done, std::span(block.data(), want));
    if (got.failed) return failed(Status::kUnreadable);
    if (got.bytes < want) return failed(Status::kDamaged);
    sink.take(std::string_view(block.data(), want));
    done += want;
  }
  return sink.done();
}

}  // namespace

Unpacked unpackArjMember(ByteSource& source, const PackedMember& member) {
  if (member.size > member.work) return failed(Status::kTooMuchWork);
  if (member.method == 0) return unpackStored(source, member);
  BitInput in(source, member.offset, member.packedSize);
  Output out(member.size, member.keep);
  const Status status =
      member.method == 4 ? unpackFixed(in, out) : unpackBlocks(in, out, member.work - member.size);
  if (in.unreadable()) return failed(Status::kUnreadable);
  if (status != Status::kDone) return failed(status);
  // A stream that needed bits beyond its packed bytes is cut short.
  if (in.ranPastEnd()) return failed(Status::kDamaged);
  return out.done();
}

}  // namespace tavlorn
