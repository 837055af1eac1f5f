// The history's git repository: blobs, trees and commits, and nothing else
// of git. libgit2 reads it, and writes what must be on the disk at once (a
// catalogue's old bytes, the commits, the branch); the objects only a
// commit to come needs are kept here until they go to the disk together in
// one pack of our own (objects.h). Every failure is a Failure naming the
// repository's directory, with libgit2's own words as its reason.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/files.h"
#include "history/libgit2.h"
#include "history/objects.h"

namespace tavlorn {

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
  // makes it where there is none (see nameBranch). Fails where libgit2
  // cannot be loaded.
  Repository(std::string directory, bool create, LibraryFaults* faults = nullptr);
  ~Repository();
  Repository(const Repository&) = delete;
  Repository& operator=(const Repository&) = delete;

  const std::string& directory() const { return directory_; }

  // Before the first commit: HEAD names the branch "main", as git names a
  // new repository's today (a kill may have stopped a run between making
  // the repository and naming it).
  void nameBranch();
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
  // The entries of the tree `tree`.
  std::vector<TreeEntry> treeEntries(const ObjectId& tree) const;
  // Whether the repository holds the object `id`, on the disk or pending.
  bool contains(const ObjectId& named) const;
  // Stores `bytes` as a blob, on the disk when it returns; a blob that is
  // there already is not written again.
  ObjectId storeBlob(std::string_view bytes);
  std::string blobBytes(const ObjectId& blob) const;

  // Objects pending: those only a commit still to be made needs. They are
  // kept in memory, and writePending() puts them on the disk in one pack,
  // synced once, instead of a synced file each; until then a kill or a
  // crash loses them.
  //
  // The blob `id` of `bytes`, whose bytes are on the disk elsewhere (the
  // catalogue itself) until writePending().
  void storePendingBlob(const ObjectId& id, std::string_view bytes);
  // The tree of `bytes` (see treeBytes), pending; its name.
  ObjectId storePendingTree(std::string bytes);
  // The bytes pending objects take, for a bound on the memory they take.
  std::size_t pendingBytes() const { return pendingBytes_; }
  // Writes every pending blob, and every pending tree that one of `roots`
  // reaches, in one pack in the repository's objects/pack, and drops every
  // object pending (the trees none reaches are the passing ones of a run's
  // batches).
  void writePending(Files& files, const std::vector<ObjectId>& roots);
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
  // The entry `name` of the tree `tree`, through the trees kept parsed.
  std::optional<TreeEntry> entryNamed(const ObjectId& tree, std::string_view name) const;
  // An object pending.
  struct Pending {
    ObjectKind kind;
    std::string bytes;
  };
  const Pending* pending(const ObjectId& id) const;
  void visitTrees(const std::string& prefix, const std::optional<ObjectId>& before,
                  const std::optional<ObjectId>& after, const ChangeVisitor& visitor) const;

  const Libgit2& git_;
  std::string directory_;
  LibraryFaults* faults_;
  git::repository* repository_ = nullptr;
  git::odb* odb_ = nullptr;
  std::unordered_map<ObjectId, Pending, ObjectIdHash> pending_;
  // What an object pending takes beside its bytes (its entry, its name).
  static constexpr std::size_t kPendingOverhead = 96;
  std::size_t pendingBytes_ = 0;
  // The trees on the disk that a run's look-ups go through again and again
  // (the root, an area of many directories), parsed and sorted by name;
  // one of fewer entries is read anew each time. libgit2 caches nothing
  // (see libgit2.h), so that memory is bounded by these and no more.
  static constexpr std::size_t kParsedTreeEntries = 16;
  static constexpr std::size_t kMostParsedEntries = 1 << 18;
  mutable std::unordered_map<ObjectId, std::vector<TreeEntry>, ObjectIdHash> parsed_;
  mutable std::size_t parsedEntries_ = 0;
};

}  // namespace tavlorn
