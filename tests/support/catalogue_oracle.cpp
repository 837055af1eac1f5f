#include "support/catalogue_oracle.h"

#include <string_view>

namespace tavlorn::testing {

namespace {

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What may follow an end mark: padding, and more end marks.
bool isPadding(unsigned char c) {
  return c == 0 || c == 9 || c == 10 || c == 13 || c == 26 || c == 32;
}

// The lines of a file, read by the rules of the catalogue format, written
// out here byte by byte and apart from the program's reader. The file ends
// at the first byte 26 of the padding it ends in, if any. Without a carriage
// return before that end, a line feed ends a line. Otherwise a carriage
// return ends one and takes the line feed after it, while a line feed is
// part of its line, and so is a carriage return that follows such a line
// feed. Bytes 0 and 26 are dropped. `lineFeedEnds` tells which rule held.
std::vector<std::string> linesOf(const std::string& bytes, bool* lineFeedEnds = nullptr) {
  std::size_t end = bytes.size();
  for (std::size_t at = bytes.size(); at > 0 && isPadding(bytes[at - 1]); --at) {
    if (bytes[at - 1] == 26) end = at - 1;
  }
  const bool lf = bytes.find('\r') >= end;
  if (lineFeedEnds) *lineFeedEnds = lf;
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // bytes were read since the last line end
  bool afterLineFeed = false;
  for (std::size_t at = 0; at < end; ++at) {
    const char c = bytes[at];
    open = true;
    if (c == 0 || c == 26) continue;
    const bool ends = lf ? c == '\n' : c == '\r' && !afterLineFeed;
    if (ends) {
      if (!lf && at + 1 < end && bytes[at + 1] == '\n') ++at;
      lines.push_back(line);
      line.clear();
      open = afterLineFeed = false;
      continue;
    }
    line.push_back(c);
    afterLineFeed = !lf && c == '\n';
  }
  if (open) lines.push_back(line);
  return lines;
}

bool isEntry(const std::string& line) {
  return oracleIsEntryLine(line);
}

std::string nameOf(const std::string& line) {
  return line.substr(0, line.find(' '));
}

}  // namespace

// A line that begins with a byte no file name may hold (a control byte, a
// wildcard, or one of + , : ; < = > [ ] |; the double quote is no such byte
// here, since catalogues quote long names) is no entry line either.
bool oracleIsEntryLine(std::string_view line) {
  const std::size_t last = line.find_last_not_of(' ');
  if (last == std::string_view::npos || line.front() == ' ') return false;
  const auto first = static_cast<unsigned char>(line.front());
  return first >= 32 &&
         std::string_view("*?+,:;<=>[]|").find(line.front()) == std::string_view::npos;
}

std::vector<std::string> oracleLines(const std::string& catalogue) {
  return linesOf(catalogue);
}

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
  bool lineFeedEnds = false;
  const std::vector<std::string> lines = linesOf(catalogue, &lineFeedEnds);
  std::string header;
  for (const std::string& line : lines) {
    if (isEntry(line)) break;
    header += line + (lineFeedEnds ? "\n" : "\r\n");
  }
  return header;
}

std::string oracleLinesInEntryOrder(const std::string& catalogue) {
  bool lineFeedEnds = false;
  const std::vector<std::string> lines = linesOf(catalogue, &lineFeedEnds);
  const std::string end = lineFeedEnds ? "\n" : "\r\n";
  std::string header;
  std::map<std::string, std::string> entries;
  std::string* current = nullptr;
  for (const std::string& line : lines) {
    if (isEntry(line)) {
      const std::string name = nameOf(line);
      current = entries.contains(name) ? nullptr : &entries[name];
    } else if (entries.empty()) {
      header += line + end;
      continue;
    }
    if (current) *current += line + end;
  }
  for (const auto& [name, text] : entries) header += text;
  return header;
}

}  // namespace tavlorn::testing
