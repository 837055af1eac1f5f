// The history's git repository, through libgit2: blobs, trees and commits,
// and nothing else of git. Every failure is a Failure naming the
// repository's directory, with libgit2's own words as its reason.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/libgit2.h"

namespace tavlorn {

// The name of an object: 20 bytes of SHA-1.
struct ObjectId {
  std::array<unsigned char, 20> bytes{};
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
  // 40 small hexadecimal digits, as git shows it.
  std::string hex() const;
  // Nothing when `text` is not 40 hexadecimal digits.
  static std::optional<ObjectId> fromHex(std::string_view text);
};

// A blob at a path of a tree; without a blob the path is taken out.
struct TreeChange {
  std::string path;
  std::optional<ObjectId> blob;
};

// A fault hook around the library, for tests: asked before each call that
// can fail, it may have the call fail as if libgit2 had refused it.
class LibraryFaults {
 public:
  virtual ~LibraryFaults() = default;
  virtual bool fails(const char* call) = 0;
};

class Repository {
 public:
  // Opens the bare repository at `directory` (absolute); with `create`,
  // makes it where there is none, its branch "main". Fails where libgit2
  // cannot be loaded.
  Repository(std::string directory, bool create, LibraryFaults* faults = nullptr);
  ~Repository();
  Repository(const Repository&) = delete;
  Repository& operator=(const Repository&) = delete;

  const std::string& directory() const { return directory_; }

  // The commit HEAD's branch names; nothing before the first commit.
  std::optional<ObjectId> head() const;
  // The commit `revision` names ("HEAD~2", an object name or a part of one).
  ObjectId commitNamed(const std::string& revision) const;
  ObjectId treeOf(const ObjectId& commit) const;
  std::optional<ObjectId> firstParentOf(const ObjectId& commit) const;
  std::string messageOf(const ObjectId& commit) const;

  // The blob at `path` of `tree`; nothing where the path holds none (or
  // there is no tree yet).
  std::optional<ObjectId> blobAt(const std::optional<ObjectId>& tree,
                                 const std::string& path) const;
  // The name `bytes` have as a blob, nothing written.
  ObjectId blobIdOf(std::string_view bytes) const;
  // Stores `bytes` as a blob, on the disk when it returns; a blob that is
  // there already is not written again.
  ObjectId storeBlob(std::string_view bytes);
  std::string blobBytes(const ObjectId& blob) const;

  // `base` (nothing: the empty tree) with `changes` made; their paths are
  // distinct, and a path taken out is one `base` holds.
  ObjectId updatedTree(const std::optional<ObjectId>& base, const std::vector<TreeChange>& changes);
  // A commit of `tree` after `parent` (nothing: the first). With `moveHead`
  // HEAD's branch moves to it, which fails unless it named `parent`.
  ObjectId commit(const ObjectId& tree, const std::optional<ObjectId>& parent,
                  const std::string& message, bool moveHead);

  // Every path whose blob differs between the trees `before` and `after`
  // (nothing: the empty tree), with both blobs: depth first, a tree's own
  // blobs before its subtrees, each in byte order of their names.
  using ChangeVisitor =
      std::function<void(const std::string& path, const std::optional<ObjectId>& before,
                         const std::optional<ObjectId>& after)>;
  void visitChanges(const std::optional<ObjectId>& before, const std::optional<ObjectId>& after,
                    const ChangeVisitor& visitor) const;

 private:
  // Throws the failure of the libgit2 call `call` (its return `code`) while
  // the history did `action`.
  [[noreturn]] void fail(const char* action, int code) const;
  // Whether the fault hook has `call` fail.
  bool faulted(const char* call) const;
  void visitTrees(const std::string& prefix, const std::optional<ObjectId>& before,
                  const std::optional<ObjectId>& after, const ChangeVisitor& visitor) const;

  const Libgit2& git_;
  std::string directory_;
  LibraryFaults* faults_;
  git::repository* repository_ = nullptr;
  git::odb* odb_ = nullptr;
};

}  // namespace tavlorn
