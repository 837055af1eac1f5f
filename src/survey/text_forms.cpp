#include "survey/text_forms.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tavlorn {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void appendJsonEscape(std::string& out, char32_t c) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
  out.append(escape);
}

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

// Each byte of `bytes` by its form in `forms`, runs of plain ASCII at once.
void appendByForms(std::string& out, std::string_view bytes,
                   const std::array<std::string, 256>& forms, const std::array<bool, 256>& plain) {
  std::size_t run = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (plain[b]) continue;
    out.append(bytes.substr(run, at - run));
    out.append(forms[b]);
    run = at + 1;
  }
  out.append(bytes.substr(run));
}

}  // namespace

// The JSON and the HTML form of every byte in the code page.
struct TextForms::ByteForms {
  std::array<std::string, 256> json;
  std::array<std::string, 256> html;
  // Whether a byte stands for itself in each form.
  std::array<bool, 256> plainJson{};
  std::array<bool, 256> plainHtml{};

  explicit ByteForms(const Glyphs& glyphs) {
    const CodePage& page = glyphs.codePage();
    for (int b = 0; b < 256; ++b) {
      const char32_t c = b < 0x80 ? static_cast<char32_t>(b) : page.characters[b];
      std::string& jsonForm = json[b];
      if (c == '"' || c == '\\') {
        jsonForm = {'\\', static_cast<char>(c)};
      } else if (c == kNoCharacter) {
        appendUtf8(jsonForm, kReplacement);
      } else if (isControl(c)) {
        appendJsonEscape(jsonForm, c);
      } else {
        appendUtf8(jsonForm, c);
      }
      std::string& htmlForm = html[b];
      switch (b) {
        case '&': htmlForm = "&amp;"; break;
        case '<': htmlForm = "&lt;"; break;
        case '>': htmlForm = "&gt;"; break;
        case '"': htmlForm = "&quot;"; break;
        default: htmlForm = glyphs.displayForm(static_cast<std::uint8_t>(b), CharacterSet::kUtf8);
      }
      const auto standsForItself = [b](const std::string& form) {
        return form.size() == 1 && form[0] == static_cast<char>(b);
      };
      plainJson[b] = standsForItself(jsonForm);
      plainHtml[b] = standsForItself(htmlForm);
    }
  }
};

TextForms::TextForms(const Glyphs& glyphs) : glyphs_(glyphs) {}
TextForms::~TextForms() = default;
TextForms::TextForms(TextForms&&) noexcept = default;
TextForms& TextForms::operator=(TextForms&&) noexcept = default;

const TextForms::ByteForms& TextForms::forms() const {
  if (!forms_) forms_ = std::make_unique<const ByteForms>(glyphs_);
  return *forms_;
}

void TextForms::appendJsonBytes(std::string& out, std::string_view bytes) const {
  out.push_back('"');
  const ByteForms& byteForms = forms();
  appendByForms(out, bytes, byteForms.json, byteForms.plainJson);
  out.push_back('"');
}

void TextForms::appendJsonFileSystemText(std::string& out, std::string_view text) const {
  if (!isValidUtf8(text)) {
    appendJsonBytes(out, text);
    return;
  }
  out.push_back('"');
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t c = nextOf(text, at);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (isControl(c) || c == 0x2028 || c == 0x2029) {
      appendJsonEscape(out, c);
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  out.push_back('"');
}

void TextForms::appendHtmlBytes(std::string& out, std::string_view bytes) const {
  const ByteForms& byteForms = forms();
  appendByForms(out, bytes, byteForms.html, byteForms.plainHtml);
}

void TextForms::appendHtmlFileSystemText(std::string& out, std::string_view text) const {
  // Most paths and addresses are printable ASCII with nothing to escape.
  const auto plain = [](char c) {
    return c >= ' ' && c <= '~' && c != '&' && c != '<' && c != '>' && c != '"';
  };
  if (std::all_of(text.begin(), text.end(), plain)) {
    out.append(text);
    return;
  }
  if (!isValidUtf8(text)) {
    appendHtmlBytes(out, text);
    return;
  }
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

void appendShownFileSystemText(std::string& out, std::string_view text, CharacterSet shown,
                               const Glyphs& glyphs) {
  if (shown != CharacterSet::kUtf8 || !isValidUtf8(text)) {
    glyphs.appendDisplayForm(out, text, shown);
    return;
  }
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    if (isControl(nextOf(text, at))) {
      out.push_back('?');
    } else {
      out.append(text.substr(start, at - start));
    }
  }
}

std::string_view withoutEscapes(std::string_view bytes, std::string& scratch) {
  constexpr char kEscape = '\x1B';
  std::size_t at = bytes.find(kEscape);
  if (at == std::string_view::npos) return bytes;
  scratch.assign(bytes.substr(0, at));
  while (at < bytes.size()) {
    if (bytes[at] != kEscape) {
      scratch.push_back(bytes[at++]);
      continue;
    }
    at = pastEscape(bytes, at);
  }
  return scratch;
}

std::size_t pastEscape(std::string_view bytes, std::size_t at) {
  ++at;
  if (at < bytes.size() && bytes[at] == '[') {
    // Parameters and intermediates, then the final byte.
    ++at;
    while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x3F) ++at;
    if (at < bytes.size() && bytes[at] >= 0x40 && bytes[at] <= 0x7E) ++at;
  } else if (at < bytes.size() && bytes[at] >= 0x40 && bytes[at] <= 0x5F) {
    ++at;
  }
  return at;
}

}  // namespace tavlorn
