#include "support/catalogue_oracle.h"

#include <string_view>

#include "files/line_reader.h"

namespace tavlorn::testing {

namespace {

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> linesOf(const std::string& bytes) {
  FileImage image;
  image.bytes = bytes;
  image.classify();
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < image.end;) {
    at = readImageLine(image, at, line);
    lines.push_back(line);
  }
  return lines;
}

bool isEntry(const std::string& line) {
  const std::size_t last = line.find_last_not_of(' ');
  return last != std::string::npos && line.front() != ' ';
}

std::string nameOf(const std::string& line) {
  return line.substr(0, line.find(' '));
}

}  // namespace

std::vector<std::string> oracleEntryNames(const std::string& catalogue) {
  std::vector<std::string> names;
  for (const std::string& line : linesOf(catalogue)) {
    if (isEntry(line)) names.push_back(nameOf(line));
  }
  return names;
}

std::map<std::string, std::vector<std::string>> oracleDescriptions(const std::string& catalogue) {
  std::map<std::string, std::vector<std::string>> result;
  std::vector<std::string>* current = nullptr;
  for (const std::string& line : linesOf(catalogue)) {
    if (isEntry(line)) {
      const std::string name = nameOf(line);
      current = result.contains(name) ? nullptr : &result[name];
      const std::string_view rest = std::string_view(line).substr(name.size());
      if (current && !trimBlanks(rest).empty()) current->emplace_back(trimBlanks(rest));
    } else if (current && !trimBlanks(line).empty()) {
      current->emplace_back(trimBlanks(line));
    }
  }
  return result;
}

std::string oracleHeader(const std::string& catalogue) {
  const std::string lineEnd = catalogue.find('\r') == std::string::npos ? "\n" : "\r\n";
  std::string header;
  for (const std::string& line : linesOf(catalogue)) {
    if (isEntry(line)) break;
    header += line + lineEnd;
  }
  return header;
}

}  // namespace tavlorn::testing
