// A tree of the history as a run changes it path by path: the changes are
// made in batches, so that a walk of 100,000 areas holds one batch and the
// name of the tree so far, never every change at once. Each batch writes
// the trees from its paths up to the root anew, pending in the repository
// (where the next batch finds them); a tree left as it was is not written.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "history/repository.h"

namespace tavlorn {

class TreeChain {
 public:
  // Starts at `base` (nothing: the empty tree).
  TreeChain(Repository& repository, std::optional<ObjectId> base)
      : repository_(repository), base_(base), root_(base) {}

  // `path` holds `blob` (nothing: it is taken out, and a directory left
  // empty with it); a later change of the same path before the batch is
  // made wins.
  void set(const std::string& path, const std::optional<ObjectId>& blob);
  // The tree with every change made so far; nothing while it is empty.
  const std::optional<ObjectId>& root();
  // Whether any change made it differ from where it started.
  bool changed() { return root() != base_; }

 private:
  using Change = std::pair<std::string, std::optional<ObjectId>>;
  void makeBatch();
  // `tree` (nothing: an empty one) with `changes` made, whose paths are
  // sorted and, past their first `skip` bytes, relative to it; nothing
  // where it is left empty.
  std::optional<ObjectId> build(const std::optional<ObjectId>& tree,
                                std::span<const Change> changes, std::size_t skip);

  Repository& repository_;
  std::optional<ObjectId> base_;
  std::optional<ObjectId> root_;
  std::map<std::string, std::optional<ObjectId>> pending_;
};

}  // namespace tavlorn
