// How a byte of a printed text appears on a terminal or in a log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/terminal.h"

namespace tavlorn {

// The code page of catalogue bytes, for everything the program shows: one
// for the whole program, like the locale, chosen once a run has read its
// options (--codepage). Until then CP866, as the system's converter decodes
// it (where the system has no CP866, bytes 128 to 255 show as "?").
void showCodePage(const CodePage& codePage);
// Back to CP866, decoded when it is first needed.
void showDefaultCodePage();
const CodePage& shownCodePage();

// Bytes 32 to 126 stand for themselves. Bytes 128 to 255 are characters of
// the shown code page: in UTF-8 their characters ("?" for a byte the code
// page has none for, or one it makes a C1 control), in a DOS code page the
// byte unchanged, in any other character set "?" (there bytes 128 to 159 can
// be C1 controls: 0x9B starts a sequence as ESC [ does). Control bytes (0 to
// 31 and 127) never appear raw, since a catalogue could otherwise send escape
// sequences to the operator's terminal: in UTF-8 they show as the DOS glyphs
// (1 as a smiley, 26 as an arrow, 0 as a blank), otherwise as "?".
std::string_view displayForm(std::uint8_t byte, CharacterSet shown);

// Appends displayForm of every byte of `text`.
void appendDisplayForm(std::string& out, std::string_view text, CharacterSet shown);

// Appends the UTF-8 form of the character `c`.
void appendUtf8(std::string& out, char32_t c);

// Whether `text` is valid UTF-8 (no overlong form, no surrogate).
bool isValidUtf8(std::string_view text);

// A text from the file system (a directory name) read as UTF-8, one cell per
// character: `bytes` gets the byte of each cell and `characters` the
// character it shows in place of that byte, or 0 where the byte shows it
// itself. ASCII characters and those that the shown code page has become
// those bytes; any
// other character that takes one column on a terminal is the byte "?" with
// that character; a character that does not (C1 controls, combining and
// zero-width marks, East Asian wide characters) becomes "?" alone. False,
// with nothing appended, when `text` is not valid UTF-8.
bool decodeFileSystemText(std::string_view text, std::string& bytes, std::u32string& characters);

}  // namespace tavlorn
