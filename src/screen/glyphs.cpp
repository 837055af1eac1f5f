#include "screen/glyphs.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlorn {

namespace {

// The DOS glyphs of the control bytes 0 to 31; 0 shows as a blank there.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char32_t kDeleteGlyph = 0x2302;

// The bytes 32 to 126, each at its value less 32.
constexpr std::string_view kPrintable =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    "abcdefghijklmnopqrstuvwxyz{|}~";
static_assert([] {
  for (int b = 32; b < 127; ++b) {
    if (kPrintable[static_cast<std::size_t>(b - 32)] != b) return false;
  }
  return kPrintable.size() == 95;
}());

std::string utf8Of(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

// A character of a code page that shows as one: not one it lacks, and
// not a C1 control (a terminal may take U+009B for CSI).
bool isShownCharacter(char32_t c) {
  return c != kNoCharacter && (c < 0x80 || c > 0x9F);
}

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
  int more = 0;
  char32_t c = 0;
  char32_t least = 0;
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

// CP866 as the system decodes it; where it has no CP866, ASCII alone.
CodePage defaultCodePage() {
  if (std::optional<CodePage> page = systemCodePage(866)) return *page;
  CodePage page;
  page.number = 866;
  for (int b = 0; b < 256; ++b) page.characters[b] = b < 128 ? b : kNoCharacter;
  return page;
}

}  // namespace

// What every byte shows as under each character set, for one code page,
// and the bytes its characters have.
struct Glyphs::Forms {
  std::array<std::string, 256> utf8;
  std::array<std::string, 256> dos;
  std::array<std::string, 256> other;
  // (character, byte) of bytes 128 to 255, ordered by character.
  std::vector<std::pair<char32_t, std::uint8_t>> bytesOf;

  explicit Forms(const CodePage& codePage) {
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
        const char32_t c = codePage.characters[b];
        utf8[b] = isShownCharacter(c) ? utf8Of(c) : "?";
        dos[b] = std::string(1, byte);
        other[b] = "?";
        if (isShownCharacter(c) && c >= 0x80) bytesOf.emplace_back(c, static_cast<std::uint8_t>(b));
      }
    }
    // The lowest byte of a character that two bytes have.
    std::sort(bytesOf.begin(), bytesOf.end());
  }

  // The byte of `c` (0x80 and up), or 0 when the code page has none.
  std::uint8_t byteOf(char32_t c) const {
    const auto found =
        std::lower_bound(bytesOf.begin(), bytesOf.end(), std::pair<char32_t, std::uint8_t>(c, 0));
    return found != bytesOf.end() && found->first == c ? found->second : 0;
  }
};

// A code page and its forms, shared by the copies of one Glyphs.
struct Glyphs::Table {
  int number = 866;
  // Nothing: CP866, decoded when first needed.
  std::optional<CodePage> page;
  std::unique_ptr<const Forms> forms;
};

Glyphs::Glyphs() : table_(std::make_shared<Table>()) {}

Glyphs::Glyphs(const CodePage& codePage) : table_(std::make_shared<Table>()) {
  table_->number = codePage.number;
  table_->page = codePage;
}

int Glyphs::number() const {
  return table_->number;
}

const CodePage& Glyphs::codePage() const {
  if (!table_->page) table_->page = defaultCodePage();
  return *table_->page;
}

const Glyphs::Forms& Glyphs::forms() const {
  if (!table_->forms) table_->forms = std::make_unique<const Forms>(codePage());
  return *table_->forms;
}

std::string_view Glyphs::displayForm(std::uint8_t byte, CharacterSet shown) const {
  // Printable ASCII shows as itself under every code page and character set:
  // a run that shows nothing else never builds the forms, and so never asks
  // the system's converter (which loads its modules) for its code page.
  if (byte >= 32 && byte < 127) return kPrintable.substr(byte - 32, 1);
  switch (shown) {
    case CharacterSet::kUtf8: return forms().utf8[byte];
    case CharacterSet::kDosCodePage: return forms().dos[byte];
    case CharacterSet::kOther: break;
  }
  return forms().other[byte];
}

void Glyphs::appendDisplayForm(std::string& out, std::string_view text, CharacterSet shown) const {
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

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    if (nextCharacter(text, at) == 0xFFFFFFFF) return false;
  }
  return true;
}

bool Glyphs::decodeFileSystemText(std::string_view text, std::string& bytes,
                                  std::u32string& characters) const {
  const Forms& table = forms();
  std::string cellBytes;
  std::u32string cellCharacters;
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = nextCharacter(text, at);
    if (c == 0xFFFFFFFF) return false;
    char byte = '?';
    char32_t shown = 0;
    if (c < 0x80) {
      byte = static_cast<char>(c);
    } else if (const std::uint8_t found = table.byteOf(c); found != 0) {
      byte = static_cast<char>(found);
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
