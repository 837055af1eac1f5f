// A file area of several catalogues with a history beside it, for the tests
// of --history and --undo: what its catalogues hold, and what the history
// says of them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "history/repository.h"
#include "support/temp_dir.h"

namespace tavlorn::testing {

// Every catalogue (a files.bbs in any letter case) at and below the area's
// top, by its path from there ("games/FILES.BBS"), with its bytes.
using Catalogues = std::map<std::string, std::string>;

// An area below a temporary directory ("area/") and its history ("history/").
class HistoryArea {
 public:
  HistoryArea();

  const TempDir& root() const { return root_; }
  std::string area() const { return root_.at("area"); }
  std::string history() const { return root_.at("history"); }
  // "--history=" and the history's path.
  std::string option() const { return "--history=" + history(); }
  // Writes `bytes` at `path` below the area, making its directories.
  void write(const std::string& path, const std::string& bytes) const;
  Catalogues catalogues() const;

  // The history's last commit and its tree's blob at `path`; nothing where
  // there is none.
  std::optional<ObjectId> head() const;
  std::optional<std::string> recorded(const std::string& path) const;
  // Whether every catalogue of the area is what the last commit holds at its
  // path, and the commit holds no other catalogue: the history tells no
  // replacement that did not happen, and misses none that did.
  ::testing::AssertionResult headMatchesArea() const;
  // Whether the bytes `bytes` were kept at `path` by some commit on the way
  // to the last one.
  bool everRecorded(const std::string& path, const std::string& bytes) const;
  bool journalLeft() const;
  // What `git fsck --strict` finds wrong with the history; empty when it is
  // sound, or when git is not installed (see gitInstalled).
  std::string gitFindings() const;
  // The area and the history made copies of `other`'s (the history's
  // named as this area's).
  void copyFrom(const HistoryArea& other) const;
  // The commits from the last one back to (not with) `stop`, newest first.
  std::vector<ObjectId> commitsSince(const std::optional<ObjectId>& stop) const;

 private:
  TempDir root_;
};

// What must hold after a run with --history that failed anywhere, over
// catalogues that were `old` before it and that it makes `fresh` when
// nothing fails: each is old or new, replaced only once its old bytes were
// kept (in a commit, or in the journal the next run turns into one), and no
// commit tells of a replacement that did not happen; then the run of
// `next` ends well and leaves a history git holds sound, with the area's
// catalogues as its last commit and every old one kept.
void checkAfterFailedRun(const HistoryArea& area, const Catalogues& old, const Catalogues& fresh,
                         const std::vector<std::string>& next);

// The reason the history tests cannot run here, or empty when they can.
std::string whyNoHistory();
bool gitInstalled();

}  // namespace tavlorn::testing
