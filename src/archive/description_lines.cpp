#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "archive/description.h"

namespace tavlorn {
namespace {

constexpr unsigned char kEndOfText = 26;

// Drops control bytes and trims the end, in place.
void clean(std::string& line) {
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
  while (at < bytes.size() && lines.size() < kMaxDescriptionLines) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    std::string line(bytes.substr(at, end - at));
    at = end;
    if (at < bytes.size()) at += bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    clean(line);
    // Empty lines before the first text are not counted against the limit.
    if (!line.empty() || !lines.empty()) lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace tavlorn
