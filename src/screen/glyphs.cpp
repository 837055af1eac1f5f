#include "screen/glyphs.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tavlorn {

namespace {

// The characters of CP866 bytes 128 to 255.
constexpr std::array<char32_t, 128> kHighCharacters = {
    // 128 to 175: capital letters, then small letters a to p.
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 176 to 223: shades and box drawing.
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 224 to 239: small letters r to ya.
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F,
    // 240 to 255: yo, Ukrainian and Belarusian letters, signs.
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x2116, 0x00A4, 0x25A0, 0x00A0};

// The DOS glyphs of the control bytes 0 to 31; 0 shows as a blank there.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char32_t kDeleteGlyph = 0x2302;

std::string utf8Of(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

struct Forms {
  std::array<std::string, 256> utf8;
  std::array<std::string, 256> dos;
  std::array<std::string, 256> other;

  Forms() {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<char>(b);
      if (b < 32) {
        utf8[b] = utf8Of(kControlGlyphs[b]);
        dos[b] = other[b] = "?";
      } else if (b == 127) {
        utf8[b] = utf8Of(kDeleteGlyph);
        dos[b] = other[b] = "?";
      } else if (b < 127) {
        utf8[b] = dos[b] = other[b] = std::string(1, byte);
      } else {
        utf8[b] = utf8Of(kHighCharacters[b - 128]);
        dos[b] = std::string(1, byte);
        other[b] = "?";
      }
    }
  }
};

// Characters that do not take exactly one column on a terminal: C1
// controls, combining marks of the general blocks, zero-width and direction
// marks, variation selectors, and the East Asian wide ranges. Marks of single
// scripts (Hebrew points, Indic vowel signs) are not listed.
constexpr std::array<std::pair<char32_t, char32_t>, 30> kNotOneColumn = {{
    {0x0080, 0x009F},   {0x0300, 0x036F},   {0x1100, 0x115F},   {0x1160, 0x11FF},
    {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x206F},   {0x20D0, 0x20FF},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},   {0xFE30, 0xFE4F},
    {0xFEFF, 0xFEFF},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0xFFF9, 0xFFFB},
    {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    {0xE0000, 0xE007F}, {0xE0100, 0xE01EF},
}};

bool takesOneColumn(char32_t c) {
  for (const auto& [first, last] : kNotOneColumn) {
    if (c >= first && c <= last) return false;
  }
  return true;
}

// The next character of `text` from `at` on, which moves past it; 0xFFFFFFFF
// where the bytes are no valid UTF-8 (overlong forms and surrogates included).
char32_t nextCharacter(std::string_view text, std::size_t& at) {
  constexpr char32_t kInvalid = 0xFFFFFFFF;
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int more;
  char32_t c;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return kInvalid;
  }
  for (int i = 0; i < more; ++i) {
    if (at >= text.size()) return kInvalid;
    const auto next = static_cast<unsigned char>(text[at]);
    if ((next & 0xC0) != 0x80) return kInvalid;
    c = (c << 6) | (next & 0x3F);
    ++at;
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalid;
  return c;
}

const Forms& forms() {
  static const Forms table;
  return table;
}

}  // namespace

std::string_view displayForm(std::uint8_t byte, CharacterSet shown) {
  switch (shown) {
    case CharacterSet::kUtf8: return forms().utf8[byte];
    case CharacterSet::kDosCodePage: return forms().dos[byte];
    case CharacterSet::kOther: break;
  }
  return forms().other[byte];
}

void appendDisplayForm(std::string& out, std::string_view text, CharacterSet shown) {
  for (char c : text) out.append(displayForm(static_cast<std::uint8_t>(c), shown));
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool decodeFileSystemText(std::string_view text, std::string& bytes, std::u32string& characters) {
  std::string cellBytes;
  std::u32string cellCharacters;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = nextCharacter(text, at);
    if (c == 0xFFFFFFFF) return false;
    char byte = '?';
    char32_t shown = 0;
    if (c < 0x80) {
      byte = static_cast<char>(c);
    } else if (const auto* found = std::find(kHighCharacters.begin(), kHighCharacters.end(), c);
               found != kHighCharacters.end()) {
      byte = static_cast<char>(0x80 + (found - kHighCharacters.begin()));
    } else if (takesOneColumn(c)) {
      shown = c;
    }
    cellBytes.push_back(byte);
    cellCharacters.push_back(shown);
  }
  bytes += cellBytes;
  characters += cellCharacters;
  return true;
}

}  // namespace tavlorn
