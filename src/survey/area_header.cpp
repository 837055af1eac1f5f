#include "survey/area_header.h"

#include <algorithm>

#include "files/line_reader.h"
#include "survey/text_forms.h"

namespace tavlorn {

namespace {

// `page`: none for a line of ASCII alone.
char32_t characterOf(unsigned char byte, const CodePage* page) {
  return byte < 0x80 ? static_cast<char32_t>(byte) : page->characters[byte];
}

bool isWordCharacter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  // Letters of the Latin, Greek and Cyrillic alphabets; the box drawing,
  // blocks and signs of the DOS code pages lie above.
  return c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7;
}

// Around a name: blanks, the characters of rules and boxes.
bool isFrameCharacter(char32_t c) {
  if (c < 0x80)
    return std::string_view(" \t-=*#~_|+:.<>").find(static_cast<char>(c)) != std::string_view::npos;
  return (c >= 0x2500 && c < 0x2600) || c == 0xA0 || c == kNoCharacter;
}

}  // namespace

std::string_view wordsOf(std::string_view line, const Glyphs& glyphs) {
  // An ASCII line needs no code page: most headers are.
  const bool ascii = std::all_of(line.begin(), line.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const CodePage* page = ascii ? nullptr : &glyphs.codePage();
  bool words = false;
  for (const char c : line) {
    if (isWordCharacter(characterOf(static_cast<unsigned char>(c), page))) {
      words = true;
      break;
    }
  }
  if (!words) return {};
  std::size_t start = 0;
  std::size_t end = line.size();
  while (isFrameCharacter(characterOf(static_cast<unsigned char>(line[start]), page))) ++start;
  while (isFrameCharacter(characterOf(static_cast<unsigned char>(line[end - 1]), page))) --end;
  // A name may end in a full stop or a closing bracket of its own.
  while (end < line.size() && (line[end] == '.' || line[end] == ')')) ++end;
  return line.substr(start, end - start);
}

void AreaHeader::read(const Catalogue& catalogue, const Glyphs& glyphs) {
  lines_.clear();
  title_.clear();
  std::string scratch;
  std::string shown;
  const std::size_t end = std::min(catalogue.headerEnd, catalogue.image.lineCount());
  for (std::size_t i = 0; i < end; ++i) {
    const std::string_view line =
        trimRight(withoutEscapes(imageLine(catalogue.image, i, scratch), shown));
    if (line.empty() && lines_.empty()) continue;
    lines_.emplace_back(line);
  }
  while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  std::string first;
  for (const std::string& line : lines_) {
    const std::string_view words = wordsOf(line, glyphs);
    if (words.empty()) continue;
    if (first.empty()) {
      first = words;
      if (std::find(recentFirsts_.begin(), recentFirsts_.end(), first) != recentFirsts_.end()) {
        continue;
      }
    }
    title_ = words;
    break;
  }
  // Every line with words repeats the areas before: the first is its name all the same.
  if (title_.empty()) title_ = first;
  if (first.empty()) return;
  // A few are enough: the areas of one collection come one after another.
  constexpr std::size_t kRecent = 8;
  const auto known = std::find(recentFirsts_.begin(), recentFirsts_.end(), first);
  if (known != recentFirsts_.end()) {
    recentFirsts_.erase(known);
  } else if (recentFirsts_.size() == kRecent) {
    recentFirsts_.erase(recentFirsts_.begin());
  }
  recentFirsts_.push_back(std::move(first));
}

}  // namespace tavlorn
