// Bytes of an archive read at an offset, without throwing: the way in of the
// readers that move about an archive themselves (its headers are found by
// passing over packed data, never by reading it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavlorn {

struct ReadResult {
  std::size_t bytes = 0;  // read into the front of the span; fewer only at the source's end
  bool failed = false;    // a read failed: see ByteSource::problem
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `into.size()` bytes from `offset` on; fewer where the source
  // ends, none at or past its end.
  virtual ReadResult readAt(std::uint64_t offset, std::span<char> into) noexcept = 0;
  // Why the latest read that failed did, as one printable line.
  virtual std::string problem() const = 0;
};

// Bytes held in memory, which the source neither owns nor copies; its reads
// never fail.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  ReadResult readAt(std::uint64_t offset, std::span<char> into) noexcept override;
  std::string problem() const override { return {}; }

 private:
  std::string_view bytes_;
};

// The bytes of another source from an offset on: an archive behind a program.
class OffsetSource final : public ByteSource {
 public:
  OffsetSource(ByteSource& source, std::uint64_t offset) : source_(source), offset_(offset) {}
  ReadResult readAt(std::uint64_t offset, std::span<char> into) noexcept override {
    if (offset > UINT64_MAX - offset_) return {};
    return source_.readAt(offset_ + offset, into);
  }
  std::string problem() const override { return source_.problem(); }

 private:
  ByteSource& source_;
  std::uint64_t offset_;
};

}  // namespace tavlorn
