#include "history/tree_chain.h"

#include <vector>

namespace tavlorn {

namespace {

// Changes a batch holds: a few hundred kilobytes of paths at most.
constexpr std::size_t kBatch = 1024;

}  // namespace

void TreeChain::set(const std::string& path, const std::optional<ObjectId>& blob) {
  pending_[path] = blob;
  if (pending_.size() >= kBatch) makeBatch();
}

const std::optional<ObjectId>& TreeChain::root() {
  makeBatch();
  return root_;
}

void TreeChain::makeBatch() {
  if (pending_.empty()) return;
  std::vector<TreeChange> changes;
  changes.reserve(pending_.size());
  for (auto& [path, blob] : pending_) {
    // Taking out a path the tree does not hold is no change (and libgit2
    // refuses it).
    if (!blob && !repository_.blobAt(root_, path)) continue;
    changes.push_back({path, blob});
  }
  if (!changes.empty()) root_ = repository_.updatedTree(root_, changes);
  pending_.clear();
}

}  // namespace tavlorn
