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
  std::string_view first;
  for (const std::string& line : lines_) {
    const std::string_view words = wordsOf(line, glyphs);
    if (words.empty()) continue;
    if (first.empty()) first = words;
    if (isCollectionBanner(words)) continue;
    title_ = words;
    return;
  }
  // Every line with words names the collection: the first is its name all the same.
  title_ = first;
}

namespace {

// The ASCII words of `text` in capitals, letters and digits apart ("CD-ROM,
// Sep. 1994" is CD ROM SEP 1994).
std::vector<std::string> capitalWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  const auto end = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (const char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit) {
      end();
      continue;
    }
    // A letter after digits, or a digit after letters, begins a word.
    if (!word.empty() && (word.back() >= '0' && word.back() <= '9') != digit) end();
    word.push_back(letter && c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  end();
  return words;
}

bool isYear(std::string_view word) {
  return word.size() == 4 && (word.starts_with("19") || word.starts_with("20"));
}

bool isNumber(std::string_view word) {
  return !word.empty() && word.front() >= '0' && word.front() <= '9';
}

// A month (its name or the first three letters of it) or a season.
bool isTimeOfYear(std::string_view word) {
  constexpr std::string_view kMonths[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                          "MAY",       "JUNE",     "JULY",     "AUGUST",
                                          "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
  for (const std::string_view month : kMonths) {
    if (word == month || word == month.substr(0, 3)) return true;
  }
  return word == "SEPT" || word == "SPRING" || word == "SUMMER" || word == "AUTUMN" ||
         word == "FALL" || word == "WINTER";
}

}  // namespace

bool isCollectionBanner(std::string_view lineWords) {
  const std::vector<std::string> words = capitalWords(lineWords);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    const std::string_view next = i + 1 < words.size() ? words[i + 1] : std::string_view();
    if (word == "CDROM" || (word == "CD" && next == "ROM")) return true;
    if (isTimeOfYear(word) && isYear(next)) return true;
    if ((word == "DISC" || word == "DISK") && isNumber(next) && i + 3 < words.size() &&
        words[i + 2] == "OF" && isNumber(words[i + 3])) {
      return true;
    }
  }
  return false;
}

}  // namespace tavlorn
