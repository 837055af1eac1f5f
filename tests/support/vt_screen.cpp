#include "support/vt_screen.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace tavlorn::testing {

namespace {

std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> values{0};
  for (char c : parameters) {
    if (c == ';') {
      values.push_back(0);
    } else {
      values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

int pcForeground(int sgr) {
  static const int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (sgr >= 30 && sgr <= 37) return kPalette[sgr - 30];
  if (sgr >= 90 && sgr <= 97) return kPalette[sgr - 90] + 8;
  return -1;
}

}  // namespace

VtScreen::VtScreen() = default;

void VtScreen::feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        error_ += "escape without [; ";
        continue;
      }
      std::size_t j = i + 2;
      while (j < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'))
        ++j;
      if (j >= bytes.size()) {
        error_ += "unfinished sequence; ";
        return;
      }
      sequence(bytes[j], bytes.substr(i + 2, j - i - 2));
      i = j;
    } else if (byte == '\r') {
      column_ = 1;
      wrapPending_ = false;
    } else if (byte == '\n') {
      lineFeed();
    } else if (byte == '\a') {
      // The bell shows nothing.
    } else if (byte < 32 || byte == 127) {
      error_ += "raw control byte " + std::to_string(byte) + "; ";
    } else {
      std::size_t length = 1;
      if (byte >= 0xF0) {
        length = 4;
      } else if (byte >= 0xE0) {
        length = 3;
      } else if (byte >= 0xC0) {
        length = 2;
      }
      length = std::min(length, bytes.size() - i);
      put(std::string(bytes.substr(i, length)));
      i += length - 1;
    }
  }
}

void VtScreen::sequence(char final, std::string_view parameters) {
  const std::vector<int> values = numbers(parameters);
  switch (final) {
    case 'H':
      row_ = std::clamp(values[0] == 0 ? 1 : values[0], 1, 25);
      column_ = std::clamp(values.size() > 1 && values[1] != 0 ? values[1] : 1, 1, 80);
      wrapPending_ = false;
      break;
    case 'J':
      if (values[0] != 2) error_ += "erase other than the whole display; ";
      for (auto& row : cells_) row.fill(Cell{});
      break;
    case 'C':
      column_ = std::min(80, column_ + std::max(1, values[0]));
      wrapPending_ = false;
      break;
    case 'r':
      top_ = values[0] == 0 ? 1 : values[0];
      bottom_ = values.size() > 1 && values[1] != 0 ? values[1] : 25;
      row_ = 1;
      column_ = 1;
      wrapPending_ = false;
      break;
    case 'm':
      for (int value : values) {
        if (value == 0) {
          colour_ = 7;
        } else if (value == 5) {
          colour_ = colour_ % 16 + 16;
        } else if (value == 25) {
          colour_ %= 16;
        } else if (pcForeground(value) >= 0) {
          colour_ = pcForeground(value) + (colour_ >= 16 ? 16 : 0);
        } else {
          error_ += "SGR " + std::to_string(value) + "; ";
        }
      }
      break;
    default: error_ += std::string("sequence ending in ") + final + "; ";
  }
}

void VtScreen::lineFeed() {
  wrapPending_ = false;
  if (row_ == bottom_) {
    for (int row = top_; row < bottom_; ++row) cells_[row - 1] = cells_[row];
    cells_[bottom_ - 1].fill(Cell{});
  } else if (row_ < 25) {
    ++row_;
  }
}

void VtScreen::put(std::string glyph) {
  if (wrapPending_) error_ += "text written past column 80; ";
  cells_[row_ - 1][column_ - 1] = Cell{std::move(glyph), colour_};
  if (column_ == 80) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

}  // namespace tavlorn::testing
