// Catalogue bytes and file-system texts as the UTF-8 of JSON and HTML.
#pragma once

#include <string>
#include <string_view>

namespace tavlorn {

// Catalogue bytes as a JSON string, quotes included: the characters of the
// shown code page (see screen/glyphs.h; U+FFFD for a byte it has none for),
// the quote and the backslash escaped, every control character (U+0000 to
// U+001F, U+007F to U+009F) as \uXXXX.
void appendJsonBytes(std::string& out, std::string_view bytes);

// A text from the file system (a path), or one that holds such (a reason),
// as a JSON string: as it is where it is valid UTF-8, else as catalogue
// bytes; escaped as appendJsonBytes escapes, U+2028 and U+2029 too.
void appendJsonFileSystemText(std::string& out, std::string_view text);

// Catalogue bytes as HTML text, as a UTF-8 terminal shows them: the shown
// code page's characters, control bytes as the DOS glyphs; & < > " escaped.
void appendHtmlBytes(std::string& out, std::string_view bytes);

// A text from the file system as HTML text: as it is where it is valid
// UTF-8, else as catalogue bytes; escaped, control characters (which HTML
// does not take) as U+FFFD.
void appendHtmlFileSystemText(std::string& out, std::string_view text);

}  // namespace tavlorn
