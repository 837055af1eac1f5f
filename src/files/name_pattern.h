// Name patterns, as a sysop writes them to leave files out (--exclude=*.NFO).
#pragma once

#include <string_view>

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

}  // namespace tavlorn
