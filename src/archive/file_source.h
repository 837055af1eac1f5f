// An upload open as a file of the file layer's quiet face, read at an offset:
// a move of the read position, then reads until the bytes asked for are
// there or the file ends.
#pragma once

#include "archive/byte_source.h"
#include "files/quiet_file.h"

namespace tavlorn {

class FileSource final : public ByteSource {
 public:
  explicit FileSource(QuietFile& file) : file_(file) {}
  ReadResult readAt(std::uint64_t offset, std::span<char> into) noexcept override;
  std::string problem() const override { return file_.problem(); }

 private:
  QuietFile& file_;
};

}  // namespace tavlorn
