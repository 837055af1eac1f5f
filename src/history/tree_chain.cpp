#include "history/tree_chain.h"

#include <vector>

namespace tavlorn {

namespace {

// Changes a batch holds: a megabyte or two of paths at most. Each batch
// writes the trees from its paths up to the root again, and a flat tree of
// many areas has a large root: few batches keep few passing roots.
constexpr std::size_t kBatch = 16384;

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
  const std::vector<Change> changes(pending_.begin(), pending_.end());
  pending_.clear();
  root_ = build(root_, changes, 0);
}

std::optional<ObjectId> TreeChain::build(const std::optional<ObjectId>& tree,
                                         std::span<const Change> changes, std::size_t skip) {
  std::map<std::string, TreeEntry> entries;
  if (tree) {
    for (TreeEntry& entry : repository_.treeEntries(*tree)) {
      std::string name = entry.name;
      entries.emplace(std::move(name), std::move(entry));
    }
  }
  for (std::size_t i = 0; i < changes.size();) {
    const std::string_view path = std::string_view(changes[i].first).substr(skip);
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
      const std::string name(path);
      if (changes[i].second) {
        entries[name] = TreeEntry{name, kFileMode, *changes[i].second};
      } else {
        entries.erase(name);
      }
      ++i;
      continue;
    }
    // Every change below this directory: sorted, they come together.
    const std::string name(path.substr(0, slash));
    std::size_t end = i + 1;
    while (end < changes.size()) {
      const std::string_view next = std::string_view(changes[end].first).substr(skip);
      if (next.size() <= slash || next.compare(0, slash + 1, path.substr(0, slash + 1)) != 0) {
        break;
      }
      ++end;
    }
    std::optional<ObjectId> below;
    const auto found = entries.find(name);
    if (found != entries.end() && found->second.isTree()) below = found->second.id;
    const std::optional<ObjectId> built =
        build(below, changes.subspan(i, end - i), skip + slash + 1);
    if (built) {
      entries[name] = TreeEntry{name, kTreeMode, *built};
    } else {
      entries.erase(name);
    }
    i = end;
  }
  if (entries.empty()) return std::nullopt;
  std::vector<TreeEntry> list;
  list.reserve(entries.size());
  for (auto& [name, entry] : entries) list.push_back(std::move(entry));
  std::string bytes = treeBytes(std::move(list));
  if (tree && objectIdOf(ObjectKind::kTree, bytes) == *tree) return tree;
  return repository_.storePendingTree(std::move(bytes));
}

}  // namespace tavlorn
