// Catalogue bytes and file-system texts as the UTF-8 of JSON and HTML.
#pragma once

#include <string>
#include <string_view>

namespace tavlorn {

// Catalogue bytes as the characters of the shown code page (see
// screen/glyphs.h); a byte it has no character for becomes U+FFFD.
void appendCharacters(std::string& out, std::string_view bytes);

// A text from the file system (a path): as it is where it is valid UTF-8,
// else as catalogue bytes.
void appendFileSystemCharacters(std::string& out, std::string_view text);

// UTF-8 `text` as a JSON string, quotes included: the quote and the
// backslash escaped, and every control character (U+0000 to U+001F, U+007F
// to U+009F) and U+2028, U+2029 as \uXXXX.
void appendJsonString(std::string& out, std::string_view text);

// UTF-8 `text` for HTML text and attribute values: & < > " escaped, control
// characters (which HTML does not take) as U+FFFD.
void appendHtmlEscaped(std::string& out, std::string_view text);

// Catalogue bytes for HTML, as a UTF-8 terminal shows them: the shown code
// page's characters, control bytes as the DOS glyphs; escaped.
void appendHtmlCatalogueText(std::string& out, std::string_view bytes);

}  // namespace tavlorn
