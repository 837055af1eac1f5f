#include "archive/bounded_text.h"

namespace tavlorn {
namespace {

constexpr char kEndOfText = 26;

}  // namespace

void BoundedText::take(std::string_view bytes) {
  if (!past_) {
    const std::size_t room = bound_ - head_.size();
    head_.append(bytes.substr(0, room));
    kept_ = head_.size();
    if (bytes.size() <= room) return;
    bytes.remove_prefix(room);
    past_ = true;
    // The line the bound cuts is left out whole, and counted with the rest,
    // unless a byte 26 ended the text before it.
    if (head_.find(kEndOfText) != std::string::npos) {
      ended_ = true;
      return;
    }
    const std::size_t lastEnd = head_.find_last_of("\r\n");
    kept_ = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    // A CR LF that the bound splits is one line end.
    afterCr_ = kept_ > 0 && head_[kept_ - 1] == '\r';
    count(std::string_view(head_).substr(kept_));
  }
  count(bytes);
}

void BoundedText::count(std::string_view bytes) {
  for (const char c : bytes) {
    if (ended_) return;
    const bool lf = c == '\n';
    if (lf && afterCr_) {
      afterCr_ = false;
      continue;
    }
    afterCr_ = c == '\r';
    if (c == kEndOfText) {
      ended_ = true;
    } else if (lf || c == '\r') {
      if (inText_) ++counted_;
      inText_ = false;
    } else {
      const unsigned char byte = static_cast<unsigned char>(c);
      if (byte > ' ' && byte != 127) inText_ = true;
    }
  }
}

}  // namespace tavlorn
