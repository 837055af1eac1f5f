// The bytes of a view on their way out: gathered, and written in large
// pieces, so that memory stays within one catalogue's worth.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/terminal.h"
#include "screen/glyphs.h"
#include "survey/text_forms.h"

namespace tavlorn {

class ViewOutput {
 public:
  // Catalogue bytes are in the code page of `glyphs` until showIn says otherwise.
  ViewOutput(ByteSink& sink, std::optional<CharacterSet> terminal, const Glyphs& glyphs)
      : sink_(sink), terminal_(terminal), forms_(glyphs) {}

  // The code page of the area shown next.
  void showIn(const Glyphs& glyphs) {
    if (!forms_.glyphs().sameAs(glyphs)) forms_ = TextForms(glyphs);
  }
  // How the area's bytes go into JSON and HTML.
  const TextForms& forms() const { return forms_; }

  // Text of the view's own (ASCII, or UTF-8 already).
  void append(std::string_view text) { buffer_.append(text); }
  // Catalogue bytes or a path in a text form: as they are, or as the
  // terminal's screen shows them.
  void appendBytes(std::string_view bytes) {
    if (terminal_) {
      forms_.glyphs().appendDisplayForm(buffer_, bytes, *terminal_);
    } else {
      buffer_.append(bytes);
    }
  }
  // A text from the file system (a path, a reason that names one) in a text
  // form: as it is, or as the terminal's screen shows it (UTF-8 as it is
  // where both are UTF-8, control characters never raw).
  void appendFileSystemText(std::string_view text) {
    if (terminal_) {
      appendShownFileSystemText(buffer_, text, *terminal_, forms_.glyphs());
    } else {
      buffer_.append(text);
    }
  }
  // Whether catalogue bytes are shown as characters, one a byte, rather
  // than as they are.
  bool showsGlyphs() const { return terminal_.has_value(); }
  // For the forms that build their own text.
  std::string& buffer() { return buffer_; }
  // Writes the gathered bytes out once there are many of them.
  void flushWhenLarge() {
    if (buffer_.size() >= kLarge) flush();
  }
  void flush() {
    if (buffer_.empty()) return;
    sink_.write(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kLarge = 64 * 1024;

  ByteSink& sink_;
  std::optional<CharacterSet> terminal_;
  TextForms forms_;
  std::string buffer_;
};

}  // namespace tavlorn
