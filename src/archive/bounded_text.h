// A description member taken up to a bound: its whole lines within the bound
// are kept, and the lines with text of the rest are counted rather than cut,
// so that no line is ever taken as a fragment and a line can say how many
// were left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlorn {

class BoundedText {
 public:
  explicit BoundedText(std::size_t bound) : bound_(bound) {}

  // The member's bytes, in order, piece by piece.
  void take(std::string_view bytes);

  // The whole lines within the bound: all the bytes where they fit, else
  // those up to the last line end within it (none where no line ends there).
  std::string_view kept() const { return std::string_view(head_).substr(0, kept_); }
  // The lines with text past kept(): the one the bound cut, and those after
  // it, up to a byte 26, which ends the text.
  std::size_t linesLeftOut() const { return counted_ + (inText_ ? 1 : 0); }

 private:
  void count(std::string_view bytes);

  std::size_t bound_;
  std::string head_;
  std::size_t kept_ = 0;
  bool past_ = false;   // the bytes went past the bound
  bool ended_ = false;  // a byte 26 ended the text
  bool afterCr_ = false;
  bool inText_ = false;  // the line being counted holds text
  std::size_t counted_ = 0;
};

}  // namespace tavlorn
