#include "archive/byte_source.h"

#include <algorithm>
#include <cstring>

namespace tavlorn {

ReadResult MemorySource::readAt(std::uint64_t offset, std::span<char> into) noexcept {
  if (offset >= bytes_.size()) return {};
  const std::size_t count =
      std::min<std::uint64_t>(into.size(), bytes_.size() - static_cast<std::size_t>(offset));
  std::memcpy(into.data(), bytes_.data() + offset, count);
  return {count, false};
}

}  // namespace tavlorn
