// A directory's DESCRIPT.ION, as file managers and many file areas keep it:
// a line a file, with its name (in double quotes when it holds a blank),
// blanks, and its description. Bytes in, never decoded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavlorn {

class DirectoryDescriptions {
 public:
  // The description of the file `name` (ASCII case ignored), cleaned as
  // descriptionLines cleans a description: one line, or those of Total
  // Commander's form; none when no line of the file describes it.
  std::vector<std::string> linesFor(std::string_view name) const;

 private:
  friend DirectoryDescriptions readDescriptIon(std::string_view bytes);
  struct Described {
    std::string key;  // the name, ASCII letters in capitals
    std::vector<std::string> lines;
  };
  std::vector<Described> described_;  // by key in byte order, one for each key
};

// The most bytes of a DESCRIPT.ION that are read: some thousands of lines of
// the longest descriptions a file manager writes. A caller that reads one
// more learns whether the file was longer.
constexpr std::size_t kMaxDescriptIonBytes = 4 * 1024 * 1024;

// Reads a DESCRIPT.ION, once for all the files of its directory. Lines end at
// CR LF, LF or CR. A line's name runs to its first blank or tab, or, when the
// line begins with ", to the next "; the blanks and tabs after the name are
// passed over, and the rest is the description, up to a byte 4 when there is
// one: 4DOS and Far keep data of their own behind it, which is not text.
// Total Commander ends a description of several lines with a byte 4 and the
// byte 0xC2, and writes its line breaks as the two bytes \n; without that
// mark \n is text. A byte 26 before any byte 4 ends the text. A line whose name is empty or
// whose " is not closed, and a line whose description is empty once cleaned,
// describe nothing. Of several lines for one name (ASCII case ignored) the
// first that describes it counts, as the file managers read it. Of bytes
// beyond kMaxDescriptIonBytes none is read, nor the line they cut.
DirectoryDescriptions readDescriptIon(std::string_view bytes);

}  // namespace tavlorn
