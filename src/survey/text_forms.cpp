#include "survey/text_forms.h"

#include <cstdio>

#include "screen/glyphs.h"

namespace tavlorn {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The character of the UTF-8 `text` at `at`, which moves past it. `text` is valid UTF-8.
char32_t nextOf(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t c = lead & (0x3F >> more);
  for (int i = 0; i < more && at < text.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return c;
}

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

void appendCharacters(std::string& out, std::string_view bytes) {
  const CodePage& page = shownCodePage();
  for (const char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    if (byte < 0x80) {
      out.push_back(b);
      continue;
    }
    const char32_t c = page.characters[byte];
    appendUtf8(out, c == kNoCharacter ? kReplacement : c);
  }
}

void appendFileSystemCharacters(std::string& out, std::string_view text) {
  if (isValidUtf8(text)) {
    out.append(text);
  } else {
    appendCharacters(out, text);
  }
}

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = nextOf(text, at);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (isControl(c) || c == 0x2028 || c == 0x2029) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out.append(escape);
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  out.push_back('"');
}

void appendHtmlEscaped(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = nextOf(text, at);
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '"': out.append("&quot;"); break;
      default:
        if (isControl(c)) {
          appendUtf8(out, kReplacement);
        } else {
          out.append(text.substr(start, at - start));
        }
    }
  }
}

void appendHtmlCatalogueText(std::string& out, std::string_view bytes) {
  std::string shown;
  appendDisplayForm(shown, bytes, CharacterSet::kUtf8);
  appendHtmlEscaped(out, shown);
}

}  // namespace tavlorn
