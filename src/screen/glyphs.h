// How a byte of a printed text appears on a terminal or in a log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal.h"

namespace tavlorn {

// Bytes 32 to 126 stand for themselves. Bytes 128 to 255 are CP866: in UTF-8
// their characters, in a DOS code page the byte unchanged, in any other
// character set "?" (there bytes 128 to 159 can be C1 controls: 0x9B starts a
// sequence as ESC [ does). Control bytes (0 to 31 and 127) never appear raw,
// since a catalogue could otherwise send escape sequences to the operator's
// terminal: in UTF-8 they show as the DOS glyphs (1 as a smiley, 26 as an
// arrow, 0 as a blank), otherwise as "?".
std::string_view displayForm(std::uint8_t byte, CharacterSet shown);

// Appends displayForm of every byte of `text`.
void appendDisplayForm(std::string& out, std::string_view text, CharacterSet shown);

// Appends the UTF-8 form of the character `c`.
void appendUtf8(std::string& out, char32_t c);

// A text from the file system (a directory name) read as UTF-8, one cell per
// character: `bytes` gets the byte of each cell and `characters` the
// character it shows in place of that byte, or 0 where the byte shows it
// itself. ASCII characters and those that CP866 has become those bytes; any
// other character that takes one column on a terminal is the byte "?" with
// that character; a character that does not (C1 controls, combining and
// zero-width marks, East Asian wide characters) becomes "?" alone. False,
// with nothing appended, when `text` is not valid UTF-8.
bool decodeFileSystemText(std::string_view text, std::string& bytes, std::u32string& characters);

}  // namespace tavlorn
