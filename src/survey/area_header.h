// What a catalogue says of its area before its first entry: its header
// lines, and the one of them that names the area.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/records.h"
#include "screen/glyphs.h"

namespace tavlorn {

class AreaHeader {
 public:
  // Reads the header of `catalogue`, whose bytes are in the code page of `glyphs`.
  void read(const Catalogue& catalogue, const Glyphs& glyphs);

  // The lines before the first entry line, trailing blanks removed, empty
  // lines at both ends left out; catalogue bytes, escape sequences removed.
  const std::vector<std::string>& lines() const { return lines_; }

  // The area's name: the first header line with a letter or a digit in it,
  // without the blanks, rules and frame characters around it; a line that
  // one of the areas read lately began with too is passed over (a CD-ROM's
  // name atop every area names none). Empty when no line has words.
  std::string_view title() const { return title_; }

 private:
  std::vector<std::string> lines_;
  std::string title_;
  // The first lines with words of the areas read lately, the latest last.
  std::vector<std::string> recentFirsts_;
};

// `line` without the blanks, rules and frame characters at its ends; empty
// when it holds no letter or digit. Its bytes beyond ASCII are characters of
// the code page of `glyphs` (decoded only for such a line).
std::string_view wordsOf(std::string_view line, const Glyphs& glyphs);

}  // namespace tavlorn
