// Catalogue bytes and file-system texts as the UTF-8 of JSON and HTML.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screen/glyphs.h"

namespace tavlorn {

// Catalogue bytes as a page or a feed shows them: without the escape
// sequences of ANSI screens (ESC [ parameters and a final byte, or ESC and one
// byte), which would show as stray characters. The bytes themselves where
// they hold none, else their copy in `scratch`.
std::string_view withoutEscapes(std::string_view bytes, std::string& scratch);
// Where the escape sequence that begins with the ESC at `at` ends: past its
// final byte, or at the end of `bytes` where it is cut short.
std::size_t pastEscape(std::string_view bytes, std::size_t at);

// A text from the file system (a path, or a reason that names one) as a
// terminal or a log shows it under `shown`: as it is where it is valid UTF-8
// and UTF-8 is shown, but for its control characters ("?"); else as
// catalogue bytes of `glyphs` (see Glyphs::displayForm).
void appendShownFileSystemText(std::string& out, std::string_view text, CharacterSet shown,
                               const Glyphs& glyphs);

// The JSON and HTML forms of the bytes of one code page, made when a string
// first needs them.
class TextForms {
 public:
  explicit TextForms(const Glyphs& glyphs);
  ~TextForms();
  TextForms(TextForms&&) noexcept;
  TextForms& operator=(TextForms&&) noexcept;

  const Glyphs& glyphs() const { return glyphs_; }

  // Catalogue bytes as a JSON string, quotes included: the characters of the
  // code page (U+FFFD for a byte it has none for), the quote and the
  // backslash escaped, every control character (U+0000 to U+001F, U+007F to
  // U+009F) as \uXXXX.
  void appendJsonBytes(std::string& out, std::string_view bytes) const;

  // A text from the file system (a path), or one that holds such (a reason),
  // as a JSON string: as it is where it is valid UTF-8, else as catalogue
  // bytes; escaped as appendJsonBytes escapes, U+2028 and U+2029 too.
  void appendJsonFileSystemText(std::string& out, std::string_view text) const;

  // Catalogue bytes as HTML text, as a UTF-8 terminal shows them: the code
  // page's characters, control bytes as the DOS glyphs; & < > " escaped.
  void appendHtmlBytes(std::string& out, std::string_view bytes) const;

  // A text from the file system as HTML text: as it is where it is valid
  // UTF-8, else as catalogue bytes; escaped, control characters (which HTML
  // does not take) as U+FFFD.
  void appendHtmlFileSystemText(std::string& out, std::string_view text) const;

 private:
  struct ByteForms;
  const ByteForms& forms() const;

  Glyphs glyphs_;
  mutable std::unique_ptr<const ByteForms> forms_;
};

}  // namespace tavlorn
