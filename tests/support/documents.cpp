#include "support/documents.h"

#include <regex>
#include <sstream>

#include "support/temp_dir.h"

namespace tavlorn::testing {

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The end of a code block: Markdown's fence, or the manual's .EE.
bool endsBlock(const std::string& line) {
  return line.starts_with("```") || line == ".EE";
}

}  // namespace

std::string documentText(const std::string& name) {
  std::string text = readFile(std::string(TAVLORN_SOURCE_DIR) + "/" + name);
  if (!name.ends_with(".1")) return text;
  const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\&", ""}, {"\\e", "\\"}};
  for (const auto& [escape, plain] : escapes) {
    for (std::size_t at = text.find(escape); at != std::string::npos;
         at = text.find(escape, at + plain.size())) {
      text.replace(at, escape.size(), plain);
    }
  }
  return text;
}

std::vector<std::string> cronCommands(const std::string& text) {
  static const std::regex line(R"(^[0-9*/,-]+ [0-9*/,-]+ [0-9*/,-]+ [0-9*/,-]+ [0-9*/,-]+ (.+)$)");
  std::vector<std::string> commands;
  for (const std::string& each : linesOf(text)) {
    std::smatch match;
    if (std::regex_match(each, match, line)) commands.push_back(match[1]);
  }
  return commands;
}

std::vector<std::string> shellScripts(const std::string& text) {
  std::vector<std::string> scripts;
  bool inScript = false;
  for (const std::string& line : linesOf(text)) {
    if (line == "#!/bin/sh") {
      inScript = true;
      scripts.emplace_back();
    } else if (inScript && endsBlock(line)) {
      inScript = false;
    }
    if (inScript) scripts.back() += line + "\n";
  }
  return scripts;
}

std::vector<std::string> batchLines(const std::string& text) {
  std::vector<std::string> lines;
  bool inBatch = false;
  for (const std::string& line : linesOf(text)) {
    if (line == "@echo off") inBatch = true;
    if (inBatch && endsBlock(line)) inBatch = false;
    if (inBatch && line.starts_with("tavlorn")) lines.push_back(line);
  }
  return lines;
}

}  // namespace tavlorn::testing
