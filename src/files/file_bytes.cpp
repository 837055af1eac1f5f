#include "files/file_bytes.h"

#include <algorithm>
#include <cstring>

#include "platform/memory.h"

namespace tavlorn {

namespace {

// From here on a page made ahead costs less than its fault would.
constexpr std::size_t kLarge = 64 * 1024;

}  // namespace

FileBytes& FileBytes::operator=(std::string_view bytes) {
  size_ = 0;
  resizeForOverwrite(bytes.size());
  if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
  return *this;
}

void FileBytes::resizeForOverwrite(std::size_t size) {
  if (size > capacity_) {
    // Growing by half at least, as a string does, so that a file read in
    // many steps is not copied at every one.
    const std::size_t capacity = std::max(size, capacity_ + capacity_ / 2);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    // The bytes kept and those about to be read go into pages made in one
    // step, where there are many.
    if (size >= kLarge) prepareToFill(grown.get(), size);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }
  size_ = size;
}

}  // namespace tavlorn
