/*
 * Reads and writes one bare git repository through libgit2, and holds new blobs and trees in
 * memory until they go to the disk together. storePendingBlob and storePendingTree fill pending_,
 * writePending turns it into one pack, and only after that can commit look up a tree that was
 * pending. storeBlob skips the wait and writes at once. treeEntries, blobBytes and contains ask
 * pending_ before libgit2, so objects not yet written can be read back by their ids. Calls that
 * pass through faulted can be made to fail by the hook, and fail turns an error code into a thrown
 * Failure.
 */
#include "history/repository.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "basic/failure.h"
#include "files/names.h"
#include "platform/shared_library.h"

namespace tavlorn {

namespace {

// A library that did not load becomes a Failure about this directory, with the loader's own reason
// as its detail.
const Libgit2& loadedOrFail(const std::string& directory) {
  const LoadedLibgit2& loaded = libgit2();
  if (!loaded.ok) {
    throw Failure(ErrorCode::kFileNotFound,
                  FailureContext{directory, "cannot keep the history", 0, loaded.failure});
  }
  return loaded.functions;
}

git::oid toGit(const ObjectId& id) {
  git::oid out{};
  for (std::size_t i = 0; i < id.bytes.size(); ++i) out.id[i] = id.bytes[i];
  return out;
}

ObjectId fromGit(const git::oid& id) {
  ObjectId out;
  for (std::size_t i = 0; i < out.bytes.size(); ++i) out.bytes[i] = id.id[i];
  return out;
}

// Frees what libgit2 handed out, with the library's own function.
template <typename Object>
using Owned = std::unique_ptr<Object, std::function<void(Object*)>>;

// Where the fault hook failed the call, the reason libgit2 would not know.
constexpr char kFaulted[] = "failed by the fault hook";
// Set by each call of faulted and read by fail. It is shared by all repositories on a thread, so
// fail belongs right after the call it reports, before another faulted call overwrites it.
thread_local bool lastFaulted = false;

}  // namespace

Repository::Repository(std::string directory, bool create, LibraryFaults* faults)
    : git_(loadedOrFail(directory)), directory_(std::move(directory)), faults_(faults) {
  const std::string path = libraryPath(directory_);
  // A call the hook fails counts as -1, libgit2's general error and not kNotFound, so a faulted
  // open goes on to fail below and never makes a new repository.
  int code = faulted("git_repository_open_bare")
                 ? -1
                 : git_.repository_open_bare(&repository_, path.c_str());
  if (code == git::kNotFound && create) {
    code =
        faulted("git_repository_init") ? -1 : git_.repository_init(&repository_, path.c_str(), 1);
  }
  // Reached with 0 from either the open or the init; an earlier error stays in code and is the one
  // reported.
  if (code == 0)
    code = faulted("git_repository_odb") ? -1 : git_.repository_odb(&odb_, repository_);
  if (code != 0) {
    const std::string action =
        create ? "cannot open or make the history" : "cannot open the history";
    // The destructor does not run for an object whose constructor throws, so the handle is freed
    // here.
    if (repository_) git_.repository_free(repository_);
    repository_ = nullptr;
    fail(action.c_str(), code);
  }
}

Repository::~Repository() {
  if (odb_) git_.odb_free(odb_);
  if (repository_) git_.repository_free(repository_);
}

bool Repository::faulted(const char* call) const {
  lastFaulted = faults_ != nullptr && faults_->fails(call);
  return lastFaulted;
}

// Does not return: callers use their results after it without another check. The flag is cleared
// before the throw, so that a later failure that did not come from the hook gets libgit2's reason.
void Repository::fail(const char* action, int code) const {
  std::string reason = kFaulted;
  if (!lastFaulted) {
    const git::error* error = git_.error_last();
    reason = error && error->message ? error->message : "libgit2 gives no reason";
  }
  lastFaulted = false;
  // A lock another git program holds is a refusal, not a fault of the disk.
  const ErrorCode errorCode =
      code == git::kLocked ? ErrorCode::kPermissionDenied : ErrorCode::kDeviceIoError;
  throw Failure(errorCode, FailureContext{directory_, action, 0, reason});
}

// Points HEAD at main while HEAD leads to no commit. The branch need not exist yet: the first
// commit made with moveHead creates it. Once head() finds a commit, HEAD is left as it is,
// whatever its branch is called.
void Repository::nameBranch() {
  if (head()) return;
  const int code = faulted("git_repository_set_head")
                       ? -1
                       : git_.repository_set_head(repository_, "refs/heads/main");
  if (code != 0) fail("cannot make the history", code);
}

std::optional<ObjectId> Repository::head() const {
  git::oid id{};
  const int code = faulted("git_reference_name_to_id")
                       ? -1
                       : git_.reference_name_to_id(&id, repository_, "HEAD");
  // HEAD can name a branch that has no commit yet, as in a repository just made; that is an empty
  // history and no error.
  if (code == git::kNotFound) return std::nullopt;
  if (code != 0) fail("cannot read the history's last commit", code);
  return fromGit(id);
}

// Takes whatever git's revision syntax can name. Both failures are reported against the --undo
// option, as a wrong argument and not as a fault of the disk.
ObjectId Repository::commitNamed(const std::string& revision) const {
  git::object* named = nullptr;
  int code = git_.revparse_single(&named, repository_, revision.c_str());
  if (code != 0) {
    const git::error* error = git_.error_last();
    throw Failure(
        ErrorCode::kIllegalFunctionCall,
        FailureContext{"--undo=" + revision, "names no commit of the history " + directory_, 0,
                       error && error->message ? error->message : ""});
  }
  Owned<git::object> object(named, git_.object_free);
  git::object* peeled = nullptr;
  // A tag is followed to its commit, while a tree or a blob cannot be peeled to one and is
  // refused. The result is an object of its own, freed apart from the one it came from.
  code = git_.object_peel(&peeled, named, git::kObjectCommit);
  if (code != 0) {
    throw Failure(ErrorCode::kIllegalFunctionCall,
                  FailureContext{"--undo=" + revision,
                                 "names no commit of the history " + directory_, 0, ""});
  }
  Owned<git::object> commit(peeled, git_.object_free);
  return fromGit(*git_.object_id(peeled));
}

ObjectId Repository::treeOf(const ObjectId& commitId) const {
  const git::oid id = toGit(commitId);
  git::commit* found = nullptr;
  const int code = faulted("git_commit_lookup") ? -1 : git_.commit_lookup(&found, repository_, &id);
  if (code != 0) fail("cannot read a commit of the history", code);
  Owned<git::commit> commit(found, git_.commit_free);
  // The id lies inside the commit, so it is copied out before the commit is freed at the end of
  // the scope.
  return fromGit(*git_.commit_tree_id(found));
}

// Nothing for a commit without parents; of a merge, the parent at index 0.
std::optional<ObjectId> Repository::firstParentOf(const ObjectId& commitId) const {
  const git::oid id = toGit(commitId);
  git::commit* found = nullptr;
  const int code = faulted("git_commit_lookup") ? -1 : git_.commit_lookup(&found, repository_, &id);
  if (code != 0) fail("cannot read a commit of the history", code);
  Owned<git::commit> commit(found, git_.commit_free);
  if (git_.commit_parentcount(found) == 0) return std::nullopt;
  return fromGit(*git_.commit_parent_id(found, 0));
}

std::string Repository::messageOf(const ObjectId& commitId) const {
  const git::oid id = toGit(commitId);
  git::commit* found = nullptr;
  const int code = faulted("git_commit_lookup") ? -1 : git_.commit_lookup(&found, repository_, &id);
  if (code != 0) fail("cannot read a commit of the history", code);
  Owned<git::commit> commit(found, git_.commit_free);
  const char* message = git_.commit_message(found);
  return message ? message : "";
}

// The pointer leads into pending_ and must not be used after writePending clears it.
const Repository::Pending* Repository::pending(const ObjectId& id) const {
  const auto found = pending_.find(id);
  return found == pending_.end() ? nullptr : &found->second;
}

std::vector<TreeEntry> Repository::treeEntries(const ObjectId& treeId) const {
  // libgit2 knows nothing of a pending tree, so its entries are parsed from the bytes held here.
  if (const Pending* held = pending(treeId)) return parseTree(held->bytes, directory_);
  const git::oid id = toGit(treeId);
  git::tree* found = nullptr;
  const int code = faulted("git_tree_lookup") ? -1 : git_.tree_lookup(&found, repository_, &id);
  if (code != 0) fail("cannot read a tree of the history", code);
  Owned<git::tree> tree(found, git_.tree_free);
  std::vector<TreeEntry> entries(git_.tree_entrycount(found));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const git::tree_entry* entry = git_.tree_entry_byindex(found, i);
    entries[i].name = git_.tree_entry_name(entry);
    entries[i].mode = static_cast<unsigned>(git_.tree_entry_filemode(entry));
    entries[i].id = fromGit(*git_.tree_entry_id(entry));
  }
  return entries;
}

// Looks in parsed_ first, then reads the tree. An id stands for fixed content, so a kept list
// cannot go stale; it is dropped only to bound the memory.
std::optional<TreeEntry> Repository::entryNamed(const ObjectId& tree, std::string_view name) const {
  const auto byName = [](const TreeEntry& entry, std::string_view wanted) {
    return entry.name < wanted;
  };
  const auto found = parsed_.find(tree);
  if (found != parsed_.end()) {
    const std::vector<TreeEntry>& entries = found->second;
    const auto at = std::lower_bound(entries.begin(), entries.end(), name, byName);
    if (at != entries.end() && at->name == name) return *at;
    return std::nullopt;
  }
  std::vector<TreeEntry> entries = treeEntries(tree);
  // Small trees and pending ones are searched in a straight line and not kept.
  if (entries.size() < kParsedTreeEntries || pending(tree)) {
    for (TreeEntry& entry : entries) {
      if (entry.name == name) return std::move(entry);
    }
    return std::nullopt;
  }
  // A tree of many entries is kept sorted by name; past the bound, every
  // one kept goes.
  if (parsedEntries_ + entries.size() > kMostParsedEntries) {
    parsed_.clear();
    parsedEntries_ = 0;
  }
  // git's order will not do for the binary search above: it sorts a tree as if a slash ended its
  // name, so a file "a.txt" comes before a tree "a", while by plain name "a" comes first.
  std::sort(entries.begin(), entries.end(),
            [](const TreeEntry& x, const TreeEntry& y) { return x.name < y.name; });
  parsedEntries_ += entries.size();
  parsed_.emplace(tree, std::move(entries));
  // The tree is in parsed_ now, so this second call answers from there and goes no deeper.
  return entryNamed(tree, name);
}

// Walks down one name at a time. For "a/b.txt", "a" must be a tree, then "b.txt" in it must be a
// blob. A missing name, a file in the middle of the path or a tree at its end gives nothing.
std::optional<ObjectId> Repository::blobAt(const std::optional<ObjectId>& treeId,
                                           const std::string& path) const {
  if (!treeId) return std::nullopt;
  ObjectId at = *treeId;
  std::string_view left = path;
  for (;;) {
    const std::size_t slash = left.find('/');
    const std::optional<TreeEntry> entry = entryNamed(at, left.substr(0, slash));
    if (!entry) return std::nullopt;
    if (slash == std::string_view::npos) {
      if (!entry->isBlob()) return std::nullopt;
      return entry->id;
    }
    if (!entry->isTree()) return std::nullopt;
    at = entry->id;
    left.remove_prefix(slash + 1);
  }
}

bool Repository::contains(const ObjectId& named) const {
  if (pending(named)) return true;
  const git::oid id = toGit(named);
  // A faulted look-up reads as a miss, so the caller stores the object again and loses nothing.
  if (faulted("git_odb_exists")) return false;
  // Most objects looked for are new: a miss must not make libgit2 read the
  // directory of packs again each time.
  if (git_.odb_exists_ext) return git_.odb_exists_ext(odb_, &id, git::kOdbLookupNoRefresh) == 1;
  return git_.odb_exists(odb_, &id) == 1;
}

ObjectId Repository::storeBlob(std::string_view bytes) {
  const ObjectId named = blobIdOf(bytes);
  // Most catalogues a run replaces are as the last run left them: stored
  // already. (One pending is written again: it must be on the disk now.)
  if (!pending(named) && contains(named)) return named;
  git::oid written{};
  const int code =
      faulted("git_blob_create_from_buffer")
          ? -1
          : git_.blob_create_from_buffer(&written, repository_, bytes.data(), bytes.size());
  if (code != 0) fail("cannot store a catalogue in the history", code);
  return fromGit(written);
}

// The caller vouches that id is the name of bytes; it is not checked here. The bytes are copied,
// so the view may end after the call.
void Repository::storePendingBlob(const ObjectId& id, std::string_view bytes) {
  if (contains(id)) return;
  pending_.emplace(id, Pending{ObjectKind::kBlob, std::string(bytes)});
  pendingBytes_ += bytes.size() + kPendingOverhead;
}

ObjectId Repository::storePendingTree(std::string bytes) {
  const ObjectId id = objectIdOf(ObjectKind::kTree, bytes);
  // Not looked for on the disk: a new tree is almost always one no run made
  // before, and a look-up in every pack costs more than the few bytes that
  // one made before takes again.
  if (pending(id)) return id;
  // The size is counted before the next line moves the bytes away.
  pendingBytes_ += bytes.size() + kPendingOverhead;
  pending_.emplace(id, Pending{ObjectKind::kTree, std::move(bytes)});
  return id;
}

// Packs every pending blob, but only those pending trees that the roots reach; the others are
// dropped when pending_ is cleared. The packed objects are views into pending_, so it must stay
// unchanged until writePack returns. If writing throws, pending_ is still whole.
void Repository::writePending(Files& files, const std::vector<ObjectId>& roots) {
  std::vector<PackedObject> objects;
  std::unordered_map<ObjectId, bool, ObjectIdHash> taken;
  for (const auto& [id, held] : pending_) {
    if (held.kind == ObjectKind::kBlob) objects.push_back({id, held.kind, held.bytes});
  }
  // The pending trees the roots reach; a tree on the disk holds only what is there.
  std::vector<ObjectId> trees(roots);
  while (!trees.empty()) {
    const ObjectId tree = trees.back();
    trees.pop_back();
    const Pending* held = pending(tree);
    // Two directories with the same content share one tree id, which is then pushed twice; the
    // second time emplace inserts nothing and the tree is skipped, as writePack wants distinct
    // objects.
    if (!held || !taken.emplace(tree, true).second) continue;
    objects.push_back({tree, ObjectKind::kTree, held->bytes});
    for (const TreeEntry& entry : parseTree(held->bytes, directory_)) {
      if (entry.isTree()) trees.push_back(entry.id);
    }
  }
  if (!objects.empty()) {
    writePack(files, joinPath(joinPath(directory_, "objects"), "pack"), objects);
    // libgit2 looks for the new pack once, not at its first miss of each object.
    if (git_.odb_refresh(odb_) != 0) fail("cannot read the history's new pack", -1);
  }
  pending_.clear();
  pendingBytes_ = 0;
}

std::string Repository::blobBytes(const ObjectId& blobId) const {
  if (const Pending* held = pending(blobId)) return held->bytes;
  const git::oid id = toGit(blobId);
  git::blob* found = nullptr;
  const int code = faulted("git_blob_lookup") ? -1 : git_.blob_lookup(&found, repository_, &id);
  if (code != 0) fail("cannot read a catalogue from the history", code);
  Owned<git::blob> blob(found, git_.blob_free);
  const auto* data = static_cast<const char*>(git_.blob_rawcontent(found));
  // Built with an explicit length, so zero bytes in the content do not cut it short.
  return std::string(data, static_cast<std::size_t>(git_.blob_rawsize(found)));
}

// The tree is looked up by libgit2 and not in pending_, so a pending one must go through
// writePending first. With moveHead, libgit2 also moves HEAD's branch, and refuses if the parent
// is not its tip; without it the commit is written and no reference changes.
ObjectId Repository::commit(const ObjectId& treeId, const std::optional<ObjectId>& parent,
                            const std::string& message, bool moveHead) {
  const git::oid tid = toGit(treeId);
  git::tree* foundTree = nullptr;
  int code = faulted("git_tree_lookup") ? -1 : git_.tree_lookup(&foundTree, repository_, &tid);
  if (code != 0) fail("cannot read a tree of the history", code);
  Owned<git::tree> tree(foundTree, git_.tree_free);
  git::commit* foundParent = nullptr;
  if (parent) {
    const git::oid pid = toGit(*parent);
    code = faulted("git_commit_lookup") ? -1 : git_.commit_lookup(&foundParent, repository_, &pid);
    if (code != 0) fail("cannot read a commit of the history", code);
  }
  // Without a parent this holds null, for which unique_ptr calls no deleter, and the commit is
  // made with a parent count of 0.
  Owned<git::commit> parentCommit(foundParent, git_.commit_free);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  git::signature* made = nullptr;
  code = faulted("git_signature_new")
             ? -1
             : git_.signature_new(&made, "tavlorn", "tavlorn@localhost", seconds, 0);
  if (code != 0) fail("cannot write a commit of the history", code);
  Owned<git::signature> signature(made, git_.signature_free);
  const git::commit* parents[1] = {foundParent};
  git::oid out{};
  code = faulted("git_commit_create")
             ? -1
             : git_.commit_create(&out, repository_, moveHead ? "HEAD" : nullptr, made, made,
                                  nullptr, message.c_str(), foundTree, parent ? 1 : 0, parents);
  if (code != 0) fail("cannot write a commit of the history", code);
  return fromGit(out);
}

void Repository::visitChanges(const std::optional<ObjectId>& before,
                              const std::optional<ObjectId>& after,
                              const ChangeVisitor& visitor) const {
  visitTrees("", before, after, visitor);
}

// Equal ids mean equal content, so an unchanged directory is passed over without being read. An
// absent side counts as an empty directory, which makes everything on the other side added or
// removed.
void Repository::visitTrees(const std::string& prefix, const std::optional<ObjectId>& before,
                            const std::optional<ObjectId>& after,
                            const ChangeVisitor& visitor) const {
  if (before == after) return;
  // One directory's entries of each side, by name: blobs and trees apart.
  struct Sides {
    // Apart, because a name can change its type. If file "x" becomes a directory holding "y", the
    // visitor is told that "x" went, and then that "x/y" came.
    std::optional<ObjectId> blobs[2];
    std::optional<ObjectId> trees[2];
  };
  std::map<std::string, Sides> names;
  const std::optional<ObjectId>* sides[2] = {&before, &after};
  for (int side = 0; side < 2; ++side) {
    if (!*sides[side]) continue;
    for (TreeEntry& entry : treeEntries(**sides[side])) {
      Sides& named = names[entry.name];
      if (entry.isTree()) named.trees[side] = entry.id;
      if (entry.isBlob()) named.blobs[side] = entry.id;
    }
  }
  for (const auto& [name, named] : names) {
    // Ids alone are compared, so a change of mode with the same content is not reported.
    if (named.blobs[0] != named.blobs[1]) visitor(prefix + name, named.blobs[0], named.blobs[1]);
  }
  for (const auto& [name, named] : names) {
    if (named.trees[0] != named.trees[1]) {
      visitTrees(prefix + name + "/", named.trees[0], named.trees[1], visitor);
    }
  }
}

}  // namespace tavlorn
