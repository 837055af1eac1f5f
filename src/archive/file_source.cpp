#include "archive/file_source.h"

#include <limits>

namespace tavlorn {

ReadResult FileSource::readAt(std::uint64_t offset, std::span<char> into) noexcept {
  // Past what a position can say there is nothing to read.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return {};
  if (file_.seek(static_cast<std::int64_t>(offset), QuietFile::SeekFrom::kStart) < 0) {
    return {0, true};
  }
  const long got = file_.read(into.data(), into.size());
  if (got < 0) return {0, true};
  return {static_cast<std::size_t>(got), false};
}

}  // namespace tavlorn
