// The bytes of a file read whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace tavlorn {

// Like a string of the file's bytes, but made room for without clearing: the
// read fills every byte kept, so that a catalogue is not written twice into
// memory (once with zeros, once with its bytes) before it is looked at.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(std::string_view bytes) { *this = bytes; }  // NOLINT: as a string converts
  FileBytes(FileBytes&&) noexcept = default;
  FileBytes& operator=(FileBytes&&) noexcept = default;
  FileBytes& operator=(std::string_view bytes);

  // Never null, also when empty.
  const char* data() const { return data_ ? data_.get() : &kNone; }
  char* data() { return data_ ? data_.get() : &none_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t index) const { return data_[index]; }
  operator std::string_view() const { return {data(), size_}; }  // NOLINT

  // Room for `size` bytes: the first ones are kept, the others not yet set.
  void resizeForOverwrite(std::size_t size);

  friend bool operator==(const FileBytes& a, std::string_view b) {
    return std::string_view(a) == b;
  }

 private:
  static constexpr char kNone = 0;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  char none_ = 0;
};

}  // namespace tavlorn
