// How a byte of a printed text appears on a terminal or in a log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/terminal.h"

namespace tavlorn {

// The forms the bytes of one code page take when shown: a value, handed to
// everything that shows catalogue bytes (the console and its outputs, the
// lines of standard error, the diff, the views and the summary), so that two
// of them can show two code pages. Copies share one table, made when a byte
// beyond ASCII is first shown: a run that shows nothing else never asks the
// system's converter for the code page (its modules and tables cost time and
// memory). A table is made by one thread at a time.
class Glyphs {
 public:
  // CP866, as the system's converter decodes it (where the system has no
  // CP866, bytes 128 to 255 show as "?").
  Glyphs();
  explicit Glyphs(const CodePage& codePage);

  // The code page's number, known without decoding it.
  int number() const;
  // Its characters, decoded when first asked for.
  const CodePage& codePage() const;
  // Whether both show bytes through one table.
  bool sameAs(const Glyphs& other) const { return table_ == other.table_; }

  // Bytes 32 to 126 stand for themselves. Bytes 128 to 255 are characters of
  // the code page: in UTF-8 their characters ("?" for a byte the code page
  // has none for, or one it makes a C1 control), in a DOS code page the byte
  // unchanged, in any other character set "?" (there bytes 128 to 159 can be
  // C1 controls: 0x9B starts a sequence as ESC [ does). Control bytes (0 to
  // 31 and 127) never appear raw, since a catalogue could otherwise send
  // escape sequences to the operator's terminal: in UTF-8 they show as the
  // DOS glyphs (1 as a smiley, 26 as an arrow, 0 as a blank), otherwise as "?".
  std::string_view displayForm(std::uint8_t byte, CharacterSet shown) const;
  // Appends displayForm of every byte of `text`.
  void appendDisplayForm(std::string& out, std::string_view text, CharacterSet shown) const;

  // A text from the file system (a directory name) read as UTF-8, one cell
  // per character: `bytes` gets the byte of each cell and `characters` the
  // character it shows in place of that byte, or 0 where the byte shows it
  // itself. ASCII characters and those that the code page has become those
  // bytes; any other character that takes one column on a terminal is the
  // byte "?" with that character; a character that does not (C1 controls,
  // combining and zero-width marks, East Asian wide characters) becomes "?"
  // alone. False, with nothing appended, when `text` is not valid UTF-8.
  bool decodeFileSystemText(std::string_view text, std::string& bytes,
                            std::u32string& characters) const;

 private:
  struct Forms;
  struct Table;
  const Forms& forms() const;

  std::shared_ptr<Table> table_;
};

// Appends the UTF-8 form of the character `c`.
void appendUtf8(std::string& out, char32_t c);

// Whether `text` is valid UTF-8 (no overlong form, no surrogate).
bool isValidUtf8(std::string_view text);

}  // namespace tavlorn
