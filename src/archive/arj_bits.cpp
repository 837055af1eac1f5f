#include "archive/arj_bits.h"

#include <algorithm>

namespace tavlorn {
namespace {

// The read size: a description member's packed bytes in one read.
constexpr std::size_t kBlockBytes = 64 * 1024;

// The zero bytes given past the packed ones before the input fails: more
// than a decoder looks ahead (16 bits), far fewer than a stream could need
// to go on making bytes out of nothing.
constexpr std::uint64_t kMostPast = 8;

}  // namespace

BitInput::BitInput(ByteSource& source, std::uint64_t offset, std::uint64_t size)
    : source_(source),
      next_(offset),
      end_(offset + size),
      capacity_(static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max<std::uint64_t>(size, 1), kBlockBytes))),
      block_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

bool BitInput::load() {
  if (failed_ || next_ == end_) return false;
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(end_ - next_, capacity_));
  const ReadResult got = source_.readAt(next_, std::span(block_.get(), want));
  if (got.failed || got.bytes < want) {
    // Packed bytes that are not all there: the archive is cut short.
    unreadable_ = got.failed;
    failed_ = true;
    return false;
  }
  next_ += want;
  at_ = 0;
  size_ = want;
  return true;
}

void BitInput::refill() {
  while (held_ <= 56) {
    std::uint64_t byte = 0;
    if (at_ < size_ || load()) {
      byte = static_cast<unsigned char>(block_[at_++]);
    } else if (++past_ > kMostPast) {
      failed_ = true;
    }
    bits_ |= byte << (56 - held_);
    held_ += 8;
  }
}

}  // namespace tavlorn
