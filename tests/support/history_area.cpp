#include "support/history_area.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "basic/text.h"
#include "history/history.h"
#include "history/libgit2.h"
#include "support/run.h"

namespace tavlorn::testing {

namespace fs = std::filesystem;

HistoryArea::HistoryArea() {
  root_.makeDirectory("area");
}

void HistoryArea::write(const std::string& path, const std::string& bytes) const {
  fs::create_directories(fs::path(root_.at("area/" + path)).parent_path());
  root_.write("area/" + path, bytes);
}

Catalogues HistoryArea::catalogues() const {
  Catalogues found;
  const fs::path top(area());
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
    if (!entry.is_regular_file()) continue;
    if (!equalIgnoringCase(entry.path().filename().string(), "files.bbs")) continue;
    found[fs::relative(entry.path(), top).generic_string()] = readFile(entry.path().string());
  }
  return found;
}

std::optional<ObjectId> HistoryArea::head() const {
  if (!root_.exists("history/HEAD")) return std::nullopt;
  Repository repository(history(), false);
  return repository.head();
}

std::optional<std::string> HistoryArea::recorded(const std::string& path) const {
  if (!root_.exists("history/HEAD")) return std::nullopt;
  Repository repository(history(), false);
  const std::optional<ObjectId> head = repository.head();
  if (!head) return std::nullopt;
  const std::optional<ObjectId> blob = repository.blobAt(repository.treeOf(*head), path);
  if (!blob) return std::nullopt;
  return repository.blobBytes(*blob);
}

::testing::AssertionResult HistoryArea::headMatchesArea() const {
  Repository repository(history(), false);
  const std::optional<ObjectId> head = repository.head();
  if (!head) return ::testing::AssertionFailure() << "the history has no commit";
  Catalogues kept;
  repository.visitChanges(
      std::nullopt, repository.treeOf(*head),
      [&](const std::string& path, const std::optional<ObjectId>&,
          const std::optional<ObjectId>& after) { kept[path] = repository.blobBytes(*after); });
  const Catalogues there = catalogues();
  for (const auto& [path, bytes] : there) {
    const auto found = kept.find(path);
    if (found == kept.end())
      return ::testing::AssertionFailure() << path << " is not in the history";
    if (found->second != bytes) {
      return ::testing::AssertionFailure() << path << " differs from what the history holds";
    }
  }
  for (const auto& [path, bytes] : kept) {
    if (!there.contains(path)) {
      return ::testing::AssertionFailure() << "the history holds " << path << ", which is gone";
    }
  }
  return ::testing::AssertionSuccess();
}

bool HistoryArea::everRecorded(const std::string& path, const std::string& bytes) const {
  if (!root_.exists("history/HEAD")) return false;
  Repository repository(history(), false);
  const ObjectId wanted = blobIdOf(bytes);
  for (std::optional<ObjectId> commit = repository.head(); commit;
       commit = repository.firstParentOf(*commit)) {
    if (repository.blobAt(repository.treeOf(*commit), path) == wanted) return true;
  }
  return false;
}

bool HistoryArea::journalLeft() const {
  return root_.exists(std::string("history/") + kJournalFileName);
}

std::string HistoryArea::gitFindings() const {
  if (!gitInstalled()) return "";
  const std::string report = root_.at("fsck.txt");
  const std::string command =
      "git --git-dir='" + history() + "' fsck --strict --no-progress >'" + report + "' 2>&1";
  if (std::system(command.c_str()) == 0) return "";
  const std::string findings = readFile(report);
  return findings.empty() ? "git fsck failed" : findings;
}

void HistoryArea::copyFrom(const HistoryArea& other) const {
  for (const char* name : {"area", "history"}) {
    fs::remove_all(root_.at(name));
    if (fs::exists(other.root_.at(name))) {
      fs::copy(other.root_.at(name), root_.at(name), fs::copy_options::recursive);
    }
  }
  // The history names the area it keeps by its path: now this one.
  const std::string named = std::string("history/") + kAreaFileName;
  if (root_.exists(named)) root_.write(named, area() + "\n");
}

std::vector<ObjectId> HistoryArea::commitsSince(const std::optional<ObjectId>& stop) const {
  Repository repository(history(), false);
  std::vector<ObjectId> commits;
  for (std::optional<ObjectId> commit = repository.head(); commit && commit != stop;
       commit = repository.firstParentOf(*commit)) {
    commits.push_back(*commit);
  }
  return commits;
}

void checkAfterFailedRun(const HistoryArea& area, const Catalogues& old, const Catalogues& fresh,
                         const std::vector<std::string>& next) {
  const Catalogues now = area.catalogues();
  for (const auto& [path, bytes] : old) {
    ASSERT_TRUE(now.contains(path)) << path << " is gone";
    const std::string& there = now.at(path);
    EXPECT_TRUE(there == bytes || there == fresh.at(path)) << path << " is neither old nor new";
    if (there != bytes) {
      EXPECT_TRUE(area.everRecorded(path, bytes) || area.journalLeft())
          << path << " was replaced before its old bytes were kept";
    }
    if (there != fresh.at(path)) {
      EXPECT_NE(area.recorded(path), fresh.at(path)) << path << ": a commit tells a replacement";
    }
  }
  const auto ended = runProgramIn(area.area(), next);
  EXPECT_EQ(ended.status, 0) << ended.errors;
  EXPECT_FALSE(area.journalLeft());
  EXPECT_TRUE(area.headMatchesArea());
  for (const auto& [path, bytes] : old) EXPECT_TRUE(area.everRecorded(path, bytes)) << path;
  EXPECT_EQ(area.gitFindings(), "");
}

bool gitInstalled() {
  static const bool installed = std::system("git --version >/dev/null 2>&1") == 0;
  return installed;
}

std::string whyNoHistory() {
  const LoadedLibgit2& loaded = libgit2();
  return loaded.ok ? std::string() : loaded.failure;
}

}  // namespace tavlorn::testing
