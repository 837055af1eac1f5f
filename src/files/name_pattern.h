// Name patterns, as a sysop writes them to leave files out (--exclude=*.NFO).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page.h"

namespace tavlorn {

// Whether the file name `name` matches `pattern` as a whole, ASCII letters
// compared without regard to case and every other byte exactly:
//   *      any bytes, none too;
//   ?      any one byte;
//   [...]  one byte of the set: bytes, and ranges such as A-Z (unsigned byte
//          order); [! or [^ for a byte not in the set; a ] right after [, [!
//          or [^ and a - first or last stand for themselves.
// A [ without its ] stands for itself. There is no escape byte: the \ of a DOS
// path is a byte like another. Time is at most the product of the lengths.
bool matchesPattern(std::string_view pattern, std::string_view name);

// Whether the area of the catalogue at `path` (from the start directory, "/"
// between directories) lies where `pattern` points: `pattern` matches its
// directory ("." for the start directory's own) or a directory it lies in.
// A * here also takes a /.
bool matchesArea(std::string_view pattern, std::string_view path);

// --codepage=GLOB=N: the code page of the areas GLOB matches.
struct AreaCodePage {
  std::string pattern;
  CodePage codePage;
};

// The code page of the first of `pages` that matches the area at `path`, or nothing.
const CodePage* codePageOfArea(const std::vector<AreaCodePage>& pages, std::string_view path);

}  // namespace tavlorn
