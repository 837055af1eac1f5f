// How a byte of a printed text appears on a terminal or in a log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlorn {

// Bytes 32 to 126 stand for themselves. Bytes 128 to 255 are CP866: in
// UTF-8 their characters, otherwise the byte unchanged. Control bytes (0 to
// 31 and 127) never appear raw, since a catalogue could otherwise send escape
// sequences to the operator's terminal: in UTF-8 they show as the DOS glyphs
// (1 as a smiley, 26 as an arrow, 0 as a blank), otherwise as "?".
std::string_view displayForm(std::uint8_t byte, bool utf8);

// Appends displayForm of every byte of `text`.
void appendDisplayForm(std::string& out, std::string_view text, bool utf8);

}  // namespace tavlorn
