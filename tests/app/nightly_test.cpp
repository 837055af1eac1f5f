// Every nightly line of the README and the manual page (their crontab lines,
// the scripts for /etc/cron.daily, the batch file of a BBS's nightly event)
// is a fixed point: run as written on a tree of every corpus catalogue (the
// project's own and the real ones the build names), the second night changes
// no byte of any catalogue, and a --check with the line's switches after it
// is quiet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/archive_maker.h"
#include "support/catalogue_oracle.h"
#include "support/corpus.h"
#include "support/documents.h"
#include "support/exit_statuses.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The top of the file areas, "files", beside the places the nightly lines
// write to ("logs", "lists", "www"): one area for every corpus catalogue,
// with every file it lists there (so that /E keeps them all).
struct Tree {
  TempDir dir;
  std::string root = dir.at("files");
  std::vector<std::string> areas;

  Tree() {
    for (const char* place : {"files", "logs", "lists", "www", "bin"}) dir.makeDirectory(place);
    EXPECT_EQ(::symlink(TAVLORN_BINARY, dir.at("bin/tavlorn").c_str()), 0);
    int number = 0;
    for (const testing::CorpusCatalogue& catalogue : testing::corpusCatalogues()) {
      const std::string area = "files/area" + std::to_string(++number);
      dir.makeDirectory(area);
      const std::string bytes = testing::readFile(catalogue.path);
      dir.write(area + "/FILES.BBS", bytes);
      for (std::string name : testing::oracleEntryNames(bytes)) {
        if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") continue;
        if (equalsFilesBbs(name)) continue;
        // A DOS list names the file PART01 as PART01.
        if (name.ends_with('.') && name.find('.') == name.size() - 1) name.pop_back();
        std::string path = area;
        path.append("/").append(name);
        dir.write(path, "x");
      }
      areas.push_back(area + "/FILES.BBS");
    }
    // An upload whose FILE_ID.DIZ is a drawing, its lines indented: what
    // --add-new writes of it must stand as the morning's --check reads it.
    dir.write("files/area1/ART.ZIP",
              testing::makeArchive(testing::ArchiveFormat::kZip,
                                   {{"FILE_ID.DIZ", "    /\\\r\n   /  \\\r\n  / ART\\\r\n"}}));
  }

  static bool equalsFilesBbs(std::string name) {
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name == "FILES.BBS";
  }

  std::map<std::string, std::string> catalogues() const {
    std::map<std::string, std::string> bytes;
    for (const std::string& area : areas) bytes[area] = dir.read(area);
    return bytes;
  }

  struct Ran {
    int status;
    std::string output;
  };
  // `script` through sh in the top of the areas, the program built here as `tavlorn`.
  Ran run(const std::string& script) const {
    const std::string shown = replaced(replaced(script, "/srv/bbs/files", root),
                                       "/var/log/tavlorn.log", dir.at("logs/tavlorn.log"));
    TempDir out;
    testing::ProgramStart start{out.at("out"), out.at("err"), {}, "/bin/sh"};
    const std::string line = "PATH=" + dir.at("bin") + ":/usr/bin:/bin; export PATH\n" + shown;
    const int status = testing::waitProgram(testing::startProgram(root, {"-c", line}, start));
    return {status, out.read("out") + out.read("err")};
  }
};

// The --check of a line's tavlorn command: the same switches and own
// options, less what it writes besides the catalogues (its summary), its
// output redirected nowhere. Empty for a view (--list, --report).
std::string checkOf(const std::string& command) {
  std::string words = command.substr(command.find("tavlorn"));
  for (const char* end : {" >", " 2>", " |"}) words = words.substr(0, words.find(end));
  std::istringstream in(words);
  std::string check;
  bool checks = false;
  for (std::string word; in >> word;) {
    if (word.starts_with("--list") || word.starts_with("--report")) return "";
    if (word.starts_with("--summary=")) continue;
    checks = checks || word == "--check";
    check += (check.empty() ? "" : " ") + word;
  }
  return checks ? check : replaced(check, "tavlorn", "tavlorn --check");
}

struct Night {
  std::string label;
  std::string script;               // what runs each night
  std::vector<std::string> checks;  // and what must then be quiet
};

// Whether the line of `text` after the one that ends with `first` ends with `second`.
bool nextLineEndsWith(const std::string& text, const std::string& first,
                      const std::string& second) {
  const std::size_t at = text.find(first + "\n");
  if (at == std::string::npos) return false;
  const std::size_t next = at + first.size() + 1;
  return text.substr(next, text.find('\n', next) - next).ends_with(second);
}

std::vector<Night> nightlyLines() {
  std::vector<Night> nights;
  for (const char* document : {"README.md", "docs/tavlorn.1"}) {
    const std::string text = testing::documentText(document);
    const std::vector<std::string> commands = testing::cronCommands(text);
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const std::string& command = commands[i];
      // A --check from cron follows the night's run of the same switches;
      // one on the line after a run is that run's morning mail, and must be
      // quiet after it too.
      const std::string check = checkOf(command);
      const bool checks = command.find("--check") != std::string::npos;
      if (checks && i > 0 && commands[i - 1].find("--check") == std::string::npos &&
          nextLineEndsWith(text, commands[i - 1], command)) {
        nights.back().checks.push_back(check);
      }
      nights.push_back(
          {std::string(document) + ": " + command, replaced(command, "--check ", ""), {check}});
    }
    for (const std::string& script : testing::shellScripts(text)) {
      Night night{
          std::string(document) + ": " + script.substr(0, script.find('\n', 10)), script, {}};
      std::istringstream lines(script);
      for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("tavlorn") && !checkOf(line).empty()) {
          night.checks.push_back(checkOf(line));
        }
      }
      nights.push_back(night);
    }
    for (const std::string& line : testing::batchLines(text)) {
      nights.push_back({std::string(document) + ": " + line, line, {checkOf(line)}});
    }
  }
  return nights;
}

TEST(NightlyLines, AreFixedPointsOnEveryCorpusCatalogue) {
  const std::vector<Night> nights = nightlyLines();
  ASSERT_GE(nights.size(), 6u) << "the documents show fewer nightly lines than they did";
  for (const Night& night : nights) {
    SCOPED_TRACE(night.label);
    ASSERT_FALSE(night.checks.empty());
    Tree tree;
    const Tree::Ran first = tree.run(night.script);
    const std::map<std::string, std::string> once = tree.catalogues();
    const Tree::Ran second = tree.run(night.script);
    EXPECT_EQ(second.status, first.status) << second.output;
    for (const auto& [area, bytes] : tree.catalogues()) {
      const std::string& before = once.at(area);
      if (bytes == before) continue;
      std::size_t at = 0;
      while (at < bytes.size() && at < before.size() && bytes[at] == before[at]) ++at;
      const std::size_t line =
          before.rfind('\n', at) == std::string::npos ? 0 : before.rfind('\n', at) + 1;
      ADD_FAILURE() << area << ": the second night changed it, from\n"
                    << before.substr(line, before.find('\n', line) - line) << "\nto\n"
                    << bytes.substr(line, bytes.find('\n', line) - line);
    }
    for (const std::string& check : night.checks) {
      SCOPED_TRACE(check);
      const Tree::Ran checked = tree.run(check + " 2>/dev/null");
      EXPECT_EQ(checked.status, kExitNormal) << checked.output;
      EXPECT_EQ(checked.output, "");
    }
  }
}

}  // namespace
}  // namespace tavlorn
