#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "archive/description.h"

namespace tavlorn {
namespace {

constexpr unsigned char kEndOfText = 26;
constexpr char kEscape = '\x1B';

bool within(char c, unsigned char low, unsigned char high) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= low && byte <= high;
}

// Where the escape sequence that begins with the ESC at `at` ends. A CSI
// (ESC [) ends after its final byte, or before the first byte that cannot
// belong to it; an OSC (ESC ]) after its BEL or ESC \, or before any other
// ESC, which begins a sequence of its own; any other ESC takes the byte after
// it along, unless that is an ESC too. A sequence cut by the line's end ends
// there.
std::size_t sequenceEnd(std::string_view line, std::size_t at) {
  std::size_t end = at + 1;
  if (end == line.size()) return end;
  const char kind = line[end++];
  if (kind == '[') {
    while (end < line.size() && within(line[end], 0x30, 0x3F)) ++end;  // parameters
    while (end < line.size() && within(line[end], 0x20, 0x2F)) ++end;  // intermediates
    if (end < line.size() && within(line[end], 0x40, 0x7E)) ++end;     // the final byte
    return end;
  }
  if (kind == ']') {
    for (; end < line.size(); ++end) {
      if (line[end] == '\a') return end + 1;
      if (line[end] == kEscape) return line.compare(end, 2, "\x1B\\") == 0 ? end + 2 : end;
    }
    return end;
  }
  return kind == kEscape ? end - 1 : end;
}

// Takes out escape sequences whole, in place: the ANSI colours of a
// description drawn for a terminal would otherwise be left as "[1;31m" once
// the ESC byte is dropped. Pipe codes such as "|07" are text, and stay.
void removeEscapes(std::string& line) {
  std::size_t kept = line.find(kEscape);
  if (kept == std::string::npos) return;
  std::size_t at = kept;
  while (at < line.size()) {
    if (line[at] == kEscape) {
      at = sequenceEnd(line, at);
    } else {
      line[kept++] = line[at++];
    }
  }
  line.resize(kept);
}

// Drops escape sequences and control bytes and trims the end, in place.
void clean(std::string& line) {
  removeEscapes(line);
  std::erase_if(line, [](char c) {
    const unsigned char byte = static_cast<unsigned char>(c);
    return (byte < 32 && byte != '\t') || byte == 127;
  });
  const std::size_t last = line.find_last_not_of(" \t");
  line.resize(last == std::string::npos ? 0 : last + 1);
}

}  // namespace

std::vector<std::string> descriptionLines(std::string_view bytes) {
  bytes = bytes.substr(0, std::min(bytes.find(static_cast<char>(kEndOfText)), bytes.size()));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    std::string line(bytes.substr(at, end - at));
    at = end;
    if (at < bytes.size()) at += bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    clean(line);
    if (!line.empty() || !lines.empty()) lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::size_t indent = std::string::npos;
  for (const std::string& line : lines) {
    if (!line.empty()) indent = std::min(indent, line.find_first_not_of(' '));
  }
  for (std::string& line : lines) line.erase(0, std::min(indent, line.size()));
  return lines;
}

LeftOut boundDescription(Description& description) {
  LeftOut left;
  if (description.kind != Description::Kind::kLines) return left;
  std::vector<std::string>& lines = description.lines;
  left.pastBytes = description.linesPastBound;
  const auto tooLong = [](const std::string& line) {
    return line.size() > kMaxDescriptionLineBytes;
  };
  left.tooLong = static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), tooLong));
  std::erase_if(lines, tooLong);
  std::size_t withText = 0;
  std::size_t end = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (++withText <= kMaxDescriptionLines) end = i + 1;
  }
  lines.resize(end);
  if (withText > kMaxDescriptionLines || (withText == kMaxDescriptionLines && left.pastBytes > 0)) {
    left.pastCap = withText - kMaxDescriptionLines + left.pastBytes;
    left.pastBytes = 0;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (left.total() == 0) return left;
  // A line left out may have been the least indented: the lines taken lose
  // the blanks that they all begin with, as descriptionLines has them do.
  std::size_t indent = std::string::npos;
  for (const std::string& line : lines) {
    if (!line.empty()) indent = std::min(indent, line.find_first_not_of(' '));
  }
  for (std::string& line : lines) line.erase(0, std::min(indent, line.size()));
  if (lines.empty()) description = Description::none();
  return left;
}

}  // namespace tavlorn
