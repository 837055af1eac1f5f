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
  // without the blanks, rules and frame characters around it; a banner of
  // the collection (isCollectionBanner) is passed over where a line with
  // words follows it, since a CD-ROM's name atop every area names none of
  // them. Empty when no line has words. It depends on this header alone.
  std::string_view title() const { return title_; }

 private:
  std::vector<std::string> lines_;
  std::string title_;
};

// Whether `lineWords` (a header line's, see wordsOf) name a collection rather
// than an area: a CD-ROM ("CDROM", "CD-ROM", "CD ROM"), an edition's date (a
// month or a season, then a year: "Sep. 1994", "Spring 1995") or one disc of
// several ("Disc 2 of 3"), letter case aside.
bool isCollectionBanner(std::string_view lineWords);

// `line` without the blanks, rules and frame characters at its ends; empty
// when it holds no letter or digit. Its bytes beyond ASCII are characters of
// the code page of `glyphs` (decoded only for such a line).
std::string_view wordsOf(std::string_view line, const Glyphs& glyphs);

}  // namespace tavlorn
