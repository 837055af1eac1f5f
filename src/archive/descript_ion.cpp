#include "archive/descript_ion.h"

#include <algorithm>

#include "archive/description.h"
#include "archive/text_lines.h"
#include "basic/text.h"

namespace tavlorn {
namespace {

constexpr char kEndOfText = 26;
constexpr char kEndOfDescription = 4;
// What Total Commander writes after a description whose line breaks it
// keeps as the two bytes \n.
constexpr std::string_view kMultiLineMark = "\x04\xC2";

// The description of a line, its name and the blanks after it taken off:
// up to its byte 4 (4DOS and Far keep data of their own behind it), and
// with the line breaks of Total Commander's form where it ends in its mark.
std::string descriptionBytes(std::string_view text) {
  const std::size_t end = text.find(kEndOfDescription);
  if (end == std::string_view::npos) return std::string(text);
  std::string bytes(text.substr(0, end));
  if (text.substr(end) != kMultiLineMark) return bytes;
  for (std::size_t at = bytes.find("\\n"); at != std::string::npos;
       at = bytes.find("\\n", at + 1)) {
    bytes.replace(at, 2, "\n");
  }
  return bytes;
}

bool byKey(const std::string& a, const std::string& b) {
  return compareText(a, b) < 0;
}

}  // namespace

std::vector<std::string> DirectoryDescriptions::linesFor(std::string_view name) const {
  const std::string key = upperCase(name);
  const auto found = std::lower_bound(
      described_.begin(), described_.end(), key,
      [](const Described& described, const std::string& k) { return byKey(described.key, k); });
  if (found == described_.end() || found->key != key) return {};
  return found->lines;
}

DirectoryDescriptions readDescriptIon(std::string_view bytes) {
  bytes = wholeLinesWithin(bytes, kMaxDescriptIonBytes);
  DirectoryDescriptions descriptions;
  std::vector<DirectoryDescriptions::Described>& described = descriptions.described_;
  bool ended = false;
  std::size_t at = 0;
  while (at < bytes.size() && !ended) {
    std::string_view line = nextLine(bytes, at);
    if (const std::size_t end = line.find_first_of("\x04\x1A");
        end != std::string_view::npos && line[end] == kEndOfText) {
      line = line.substr(0, end);
      ended = true;
    }
    std::string_view name;
    std::size_t nameEnd = 0;
    if (line.starts_with('"')) {
      nameEnd = line.find('"', 1);
      if (nameEnd == std::string_view::npos) continue;
      name = line.substr(1, nameEnd - 1);
      ++nameEnd;
    } else {
      nameEnd = std::min(line.find_first_of(" \t"), line.size());
      name = line.substr(0, nameEnd);
    }
    if (name.empty()) continue;
    std::vector<std::string> lines =
        descriptionLines(descriptionBytes(trimBlanksAndTabs(line.substr(nameEnd))));
    if (lines.empty()) continue;
    described.push_back({upperCase(name), std::move(lines)});
  }
  // A stable sort keeps the lines of one name in the file's order, and
  // unique keeps the first of them.
  std::stable_sort(described.begin(), described.end(),
                   [](const auto& a, const auto& b) { return byKey(a.key, b.key); });
  described.erase(std::unique(described.begin(), described.end(),
                              [](const auto& a, const auto& b) { return a.key == b.key; }),
                  described.end());
  return descriptions;
}

}  // namespace tavlorn
