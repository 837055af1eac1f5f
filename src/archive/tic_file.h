// A file echo's control file (.TIC), which a tosser leaves beside each file it
// delivers: the file's name and description, and its CRC-32 and size to check
// that the file beside it is the one described. Bytes in, never decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlorn {

struct TicFile {
  std::string file;      // the File line's name; empty without one
  std::string longName;  // the LFile (or Fullname) line's name; empty without one
  // The LDesc lines in order when they hold any text, else the Desc line,
  // cleaned as descriptionLines cleans a description.
  std::vector<std::string> description;
  std::optional<std::uint32_t> crc;   // the Crc line's value, when there is one
  std::optional<std::uint64_t> size;  // the Size line's value, when there is one
  // Empty, or why this file cannot vouch for the file it names: a Crc or Size
  // line whose value is no number of its kind (one printable line).
  std::string unusable;

  // Whether `name` is the File or the LFile name, ASCII case ignored.
  bool names(std::string_view name) const;
};

// The most bytes of a control file that are read; a real one has a few
// hundred. A caller that reads one more learns whether the file was longer.
constexpr std::size_t kMaxTicBytes = 64 * 1024;

// Reads a control file: lines end at CR LF, LF or CR; a byte 26 ends the
// text; each line is a keyword (ASCII case ignored), blanks or tabs, and its
// value, trailing blanks and tabs trimmed (an LDesc value keeps the blanks it
// begins with after the one that ends the keyword). File, LFile, Fullname, Desc, Crc
// and Size count at their first line, LDesc at every line; other keywords
// (Area, Origin, Path, Seenby, ...) are passed over. Crc is 1 to 8 hex digits
// of either case, Size 1 to 20 decimal digits within 64 bits; a value that is
// neither leaves the field unset and sets `unusable`. Of bytes beyond
// kMaxTicBytes none is read, nor the line they cut.
TicFile readTicFile(std::string_view bytes);

}  // namespace tavlorn
