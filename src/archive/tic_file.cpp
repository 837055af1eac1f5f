#include "archive/tic_file.h"

#include <algorithm>

#include "archive/description.h"
#include "archive/text_lines.h"
#include "basic/text.h"

namespace tavlorn {
namespace {

constexpr char kEndOfText = 26;

std::optional<std::uint32_t> hexCrc(std::string_view value) {
  if (value.empty() || value.size() > 8) return std::nullopt;
  std::uint32_t crc = 0;
  for (char c : value) {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    crc = crc << 4 | digit;
  }
  return crc;
}

std::optional<std::uint64_t> decimalSize(std::string_view value) {
  if (value.empty() || value.size() > 20) return std::nullopt;
  std::uint64_t size = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (size > (UINT64_MAX - digit) / 10) return std::nullopt;
    size = size * 10 + digit;
  }
  return size;
}

}  // namespace

bool TicFile::names(std::string_view name) const {
  return !name.empty() && (equalIgnoringCase(file, name) || equalIgnoringCase(longName, name));
}

TicFile readTicFile(std::string_view bytes) {
  bytes = wholeLinesWithin(bytes, kMaxTicBytes);
  bytes = bytes.substr(0, std::min(bytes.find(kEndOfText), bytes.size()));
  TicFile tic;
  bool seenFile = false, seenLongName = false, seenDesc = false, seenCrc = false, seenSize = false;
  std::string_view desc;
  std::string longDesc;  // the LDesc values, each ended by a LF
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::string_view line = trimBlanksAndTabs(nextLine(bytes, at));
    const std::string_view keyword = line.substr(0, line.find_first_of(" \t"));
    const std::string_view value = trimBlanksAndTabs(line.substr(keyword.size()));
    const auto is = [keyword](std::string_view name) { return equalIgnoringCase(keyword, name); };
    if (is("LDesc")) {
      // Its text after the one blank (or tab) that follows the keyword: the
      // lines of a logo keep their own blanks, and so their shape.
      const std::string_view text = line.substr(std::min(keyword.size() + 1, line.size()));
      longDesc.append(text);
      longDesc += '\n';
    } else if (is("Desc") && !seenDesc) {
      seenDesc = true;
      desc = value;
    } else if (is("File") && !seenFile) {
      seenFile = true;
      tic.file = value;
    } else if ((is("LFile") || is("Fullname")) && !seenLongName) {
      seenLongName = true;
      tic.longName = value;
    } else if (is("Crc") && !seenCrc) {
      seenCrc = true;
      tic.crc = hexCrc(value);
      if (!tic.crc && tic.unusable.empty()) tic.unusable = "its Crc line is no CRC-32 in hex";
    } else if (is("Size") && !seenSize) {
      seenSize = true;
      tic.size = decimalSize(value);
      if (!tic.size && tic.unusable.empty()) tic.unusable = "its Size line is no size in bytes";
    }
  }
  tic.description = descriptionLines(longDesc);
  if (tic.description.empty()) tic.description = descriptionLines(desc);
  return tic;
}

}  // namespace tavlorn
