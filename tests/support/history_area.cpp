#include "support/history_area.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basic/text.h"
#include "history/history.h"
#include "history/libgit2.h"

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

std::string whyNoHistory() {
  const LoadedLibgit2& loaded = libgit2();
  return loaded.ok ? std::string() : loaded.failure;
}

}  // namespace tavlorn::testing
