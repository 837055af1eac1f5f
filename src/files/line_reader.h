// The line rules of text files, over a file's bytes held in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basic/text.h"
#include "files/file_bytes.h"
#include "platform/system_calls.h"

namespace tavlorn {

// Offsets of one width, in storage that is not cleared first: each one is
// written before it is read.
template <typename Offset>
class Offsets {
 public:
  Offset operator[](std::size_t index) const { return data_[index]; }
  const Offset* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }
  void reserve(std::size_t count) {
    if (count <= capacity_) return;
    auto grown = std::make_unique_for_overwrite<Offset[]>(count);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_ * sizeof(Offset));
    data_ = std::move(grown);
    capacity_ = count;
  }
  void push_back(std::size_t offset) {
    if (size_ == capacity_) reserve(2 * capacity_ + 16);
    data_[size_++] = static_cast<Offset>(offset);
  }
  // Where `count` more offsets go, one after the other, followed by
  // grewTo(the place after the last one written).
  Offset* room(std::size_t count) {
    if (capacity_ - size_ < count) reserve(std::max(size_ + count, 2 * capacity_));
    return data_.get() + size_;
  }
  void grewTo(const Offset* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

 private:
  std::unique_ptr<Offset[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Where the lines of an image start: four bytes an offset below 4 GiB (so
// for nearly every image), eight beyond.
class LineStarts {
 public:
  std::size_t operator[](std::size_t index) const {
    return wide_ ? wideStarts_[index] : starts_[index];
  }
  std::size_t size() const { return wide_ ? wideStarts_.size() : starts_.size(); }
  bool empty() const { return size() == 0; }
  // The starts as offsets of four bytes; null where they are eight.
  const std::uint32_t* narrow() const { return wide_ ? nullptr : starts_.data(); }
  // Makes it empty, for the starts of an image of `bytes` bytes, `expected` of them.
  void clear(std::size_t bytes, std::size_t expected);
  void push_back(std::size_t start) {
    if (wide_) {
      wideStarts_.push_back(start);
    } else {
      starts_.push_back(start);
    }
  }
  // Appends at most `most` starts in one step: `write` gets a pointer (to
  // offsets of four or eight bytes) where the first goes and returns the
  // place after the last it wrote.
  template <typename Write>
  void append(std::size_t most, Write&& write) {
    if (wide_) {
      wideStarts_.grewTo(write(wideStarts_.room(most)));
    } else {
      starts_.grewTo(write(starts_.room(most)));
    }
  }
  void pop_back() {
    if (wide_) {
      wideStarts_.grewTo(wideStarts_.data() + wideStarts_.size() - 1);
    } else {
      starts_.grewTo(starts_.data() + starts_.size() - 1);
    }
  }

 private:
  bool wide_ = false;
  Offsets<std::uint32_t> starts_;
  Offsets<std::uint64_t> wideStarts_;
};

// A file read for line-by-line reading: its bytes, where reading stops (the
// end mark: a byte 26 followed by nothing but padding, so that text appended
// after the mark of a DOS-made file is read; else the physical end), and which
// byte ends a line.
struct FileImage {
  FileBytes bytes;
  std::size_t end = 0;
  // No carriage return before `end`: the line feed ends lines.
  bool lineFeedEnds = false;
  // No byte 0 or 26 before `end`, and (under the DOS rule) every line feed
  // right after a carriage return: every line is the bytes up to its terminator.
  bool plain = false;
  // Where each line starts, by the rules of viewImageLine, and last `end`:
  // the lines found in one scan, for every reader of the image to share.
  LineStarts lineStarts;
  // What the file system said of the file when it was opened, to tell later
  // whether someone else has changed it.
  FileStatus status;

  // Sets `end`, `lineFeedEnds`, `plain` and `lineStarts` from `bytes`.
  void classify();
  std::size_t lineCount() const { return lineStarts.empty() ? 0 : lineStarts.size() - 1; }
};

// The line that starts at `offset` (0-based), as a view into the image, or
// into `scratch` when bytes had to be dropped; `offset` moves past the line
// and its terminator. Under the DOS rule a carriage return ends a line and
// takes one line feed after it; a line feed is part of the line, and so is a
// carriage return right after line feeds; byte 0 is dropped. Lines longer
// than the text limit fail with "Out of string space".
std::string_view viewImageLine(const FileImage& image, std::size_t& offset, std::string& scratch);

// Every line of the image, up to its end, by the rules of viewImageLine.
std::vector<std::string> imageLines(const FileImage& image);

// Fails with "Out of string space": a line longer than the text limit.
[[noreturn]] void failLineTooLong();

// imageLine for an image that is not plain: by viewImageLine's rules from the line's start.
std::string_view unplainImageLine(const FileImage& image, std::size_t index, std::string& scratch);

// Line `index` (below lineCount()) of a classified image, as viewImageLine
// reads it from its start, found through the line index. Inline: the readers
// take every line of a catalogue through it.
inline std::string_view imageLine(const FileImage& image, std::size_t index, std::string& scratch) {
  if (!image.plain) return unplainImageLine(image, index, scratch);
  // A plain line ends where the next one starts, less its terminator: CR LF,
  // a CR alone, or (under the LF rule) LF; the last line may have none.
  const char* data = image.bytes.data();
  const std::size_t start = image.lineStarts[index];
  std::size_t stop = image.lineStarts[index + 1];
  if (stop > start && data[stop - 1] == '\n') {
    stop -= image.lineFeedEnds ? 1 : 2;
  } else if (stop > start && data[stop - 1] == '\r') {
    --stop;
  }
  if (stop - start > static_cast<std::size_t>(kMaxTextLength)) failLineTooLong();
  return std::string_view(data + start, stop - start);
}

// The lines of a plain image whose index holds offsets of four bytes (every
// image below 4 GiB), as imageLine gives them but for less, for the readers
// that take a catalogue's lines one after another: the index is read through
// a pointer taken once, and as every line of a plain image but the last ends
// in a line end of the same length, a line ends where the next one starts,
// less that length.
class PlainLines {
 public:
  // None for an image that is not plain or whose index is wide.
  static std::optional<PlainLines> of(const FileImage& image);

  std::string_view operator[](std::size_t index) const {
    const std::size_t start = starts_[index];
    const std::size_t stop = index < last_ ? starts_[index + 1] - lineEnd_ : lastStop_;
    if (stop - start > static_cast<std::size_t>(kMaxTextLength)) failLineTooLong();
    return std::string_view(data_ + start, stop - start);
  }

 private:
  PlainLines() = default;

  const char* data_ = nullptr;
  const std::uint32_t* starts_ = nullptr;
  std::size_t last_ = 0;      // the index of the last line
  std::size_t lineEnd_ = 0;   // the length of every line end but the last's
  std::size_t lastStop_ = 0;  // where the last line ends, less its line end
};

// The lines of any classified image, through imageLine and `scratch`.
class ScratchLines {
 public:
  ScratchLines(const FileImage& image, std::string& scratch) : image_(image), scratch_(scratch) {}
  std::string_view operator[](std::size_t index) const {
    return imageLine(image_, index, scratch_);
  }

 private:
  const FileImage& image_;
  std::string& scratch_;
};

// Calls `read` with the lines of `image`: PlainLines where it has them, else
// ScratchLines over `scratch`; a line read is valid until the next one is.
template <typename Read>
decltype(auto) readLines(const FileImage& image, std::string& scratch, Read&& read) {
  if (const std::optional<PlainLines> plain = PlainLines::of(image)) return read(*plain);
  return read(ScratchLines(image, scratch));
}

}  // namespace tavlorn
