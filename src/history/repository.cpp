#include "history/repository.h"

#include <chrono>
#include <map>
#include <memory>

#include "basic/failure.h"
#include "platform/shared_library.h"

namespace tavlorn {

namespace {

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
thread_local bool lastFaulted = false;

}  // namespace

std::string ObjectId::hex() const {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

std::optional<ObjectId> ObjectId::fromHex(std::string_view text) {
  if (text.size() != 40) return std::nullopt;
  const auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  ObjectId id;
  for (std::size_t i = 0; i < id.bytes.size(); ++i) {
    const int high = value(text[2 * i]);
    const int low = value(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    id.bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return id;
}

Repository::Repository(std::string directory, bool create, LibraryFaults* faults)
    : git_(loadedOrFail(directory)), directory_(std::move(directory)), faults_(faults) {
  const std::string path = libraryPath(directory_);
  int code = faulted("git_repository_open_bare")
                 ? -1
                 : git_.repository_open_bare(&repository_, path.c_str());
  if (code == git::kNotFound && create) {
    code =
        faulted("git_repository_init") ? -1 : git_.repository_init(&repository_, path.c_str(), 1);
    // A history begun now names its branch as git does today.
    if (code == 0) {
      code = faulted("git_repository_set_head")
                 ? -1
                 : git_.repository_set_head(repository_, "refs/heads/main");
    }
  }
  if (code == 0)
    code = faulted("git_repository_odb") ? -1 : git_.repository_odb(&odb_, repository_);
  if (code != 0) {
    const std::string action =
        create ? "cannot open or make the history" : "cannot open the history";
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

std::optional<ObjectId> Repository::head() const {
  git::oid id{};
  const int code = faulted("git_reference_name_to_id")
                       ? -1
                       : git_.reference_name_to_id(&id, repository_, "HEAD");
  if (code == git::kNotFound) return std::nullopt;
  if (code != 0) fail("cannot read the history's last commit", code);
  return fromGit(id);
}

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
  return fromGit(*git_.commit_tree_id(found));
}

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

std::optional<ObjectId> Repository::blobAt(const std::optional<ObjectId>& treeId,
                                           const std::string& path) const {
  if (!treeId) return std::nullopt;
  const git::oid id = toGit(*treeId);
  git::tree* found = nullptr;
  int code = faulted("git_tree_lookup") ? -1 : git_.tree_lookup(&found, repository_, &id);
  if (code != 0) fail("cannot read a tree of the history", code);
  Owned<git::tree> tree(found, git_.tree_free);
  git::tree_entry* entry = nullptr;
  code =
      faulted("git_tree_entry_bypath") ? -1 : git_.tree_entry_bypath(&entry, found, path.c_str());
  if (code == git::kNotFound) return std::nullopt;
  if (code != 0) fail("cannot read a tree of the history", code);
  Owned<git::tree_entry> owned(entry, git_.tree_entry_free);
  if (git_.tree_entry_type(entry) != git::kObjectBlob) return std::nullopt;
  return fromGit(*git_.tree_entry_id(entry));
}

ObjectId Repository::blobIdOf(std::string_view bytes) const {
  git::oid id{};
  const int code = faulted("git_odb_hash")
                       ? -1
                       : git_.odb_hash(&id, bytes.data(), bytes.size(), git::kObjectBlob);
  if (code != 0) fail("cannot name a catalogue's bytes", code);
  return fromGit(id);
}

ObjectId Repository::storeBlob(std::string_view bytes) {
  const ObjectId named = blobIdOf(bytes);
  const git::oid id = toGit(named);
  // Most catalogues a run replaces are as the last run left them: stored already.
  if (!faulted("git_odb_exists") && git_.odb_exists(odb_, &id) == 1) return named;
  git::oid written{};
  const int code =
      faulted("git_blob_create_from_buffer")
          ? -1
          : git_.blob_create_from_buffer(&written, repository_, bytes.data(), bytes.size());
  if (code != 0) fail("cannot store a catalogue in the history", code);
  return fromGit(written);
}

std::string Repository::blobBytes(const ObjectId& blobId) const {
  const git::oid id = toGit(blobId);
  git::blob* found = nullptr;
  const int code = faulted("git_blob_lookup") ? -1 : git_.blob_lookup(&found, repository_, &id);
  if (code != 0) fail("cannot read a catalogue from the history", code);
  Owned<git::blob> blob(found, git_.blob_free);
  const auto* data = static_cast<const char*>(git_.blob_rawcontent(found));
  return std::string(data, static_cast<std::size_t>(git_.blob_rawsize(found)));
}

ObjectId Repository::updatedTree(const std::optional<ObjectId>& base,
                                 const std::vector<TreeChange>& changes) {
  git::tree* baseline = nullptr;
  if (base) {
    const git::oid id = toGit(*base);
    const int code =
        faulted("git_tree_lookup") ? -1 : git_.tree_lookup(&baseline, repository_, &id);
    if (code != 0) fail("cannot read a tree of the history", code);
  }
  Owned<git::tree> owned(baseline, git_.tree_free);
  std::vector<git::tree_update> updates;
  updates.reserve(changes.size());
  for (const TreeChange& change : changes) {
    git::tree_update update{};
    update.action = change.blob ? git::kTreeUpdateUpsert : git::kTreeUpdateRemove;
    if (change.blob) update.id = toGit(*change.blob);
    update.filemode = git::kFileModeBlob;
    update.path = change.path.c_str();
    updates.push_back(update);
  }
  git::oid out{};
  const int code =
      faulted("git_tree_create_updated")
          ? -1
          : git_.tree_create_updated(&out, repository_, baseline, updates.size(), updates.data());
  if (code != 0) fail("cannot write a tree of the history", code);
  return fromGit(out);
}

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

void Repository::visitTrees(const std::string& prefix, const std::optional<ObjectId>& before,
                            const std::optional<ObjectId>& after,
                            const ChangeVisitor& visitor) const {
  if (before == after) return;
  // One directory's entries of each side, by name: blobs and trees apart.
  struct Sides {
    std::optional<ObjectId> blobs[2];
    std::optional<ObjectId> trees[2];
  };
  std::map<std::string, Sides> names;
  const std::optional<ObjectId>* sides[2] = {&before, &after};
  for (int side = 0; side < 2; ++side) {
    if (!*sides[side]) continue;
    const git::oid id = toGit(**sides[side]);
    git::tree* found = nullptr;
    const int code = faulted("git_tree_lookup") ? -1 : git_.tree_lookup(&found, repository_, &id);
    if (code != 0) fail("cannot read a tree of the history", code);
    Owned<git::tree> tree(found, git_.tree_free);
    const std::size_t count = git_.tree_entrycount(found);
    for (std::size_t i = 0; i < count; ++i) {
      const git::tree_entry* entry = git_.tree_entry_byindex(found, i);
      const int type = git_.tree_entry_type(entry);
      Sides& named = names[git_.tree_entry_name(entry)];
      if (type == git::kObjectBlob) named.blobs[side] = fromGit(*git_.tree_entry_id(entry));
      if (type == git::kObjectTree) named.trees[side] = fromGit(*git_.tree_entry_id(entry));
    }
  }
  for (const auto& [name, named] : names) {
    if (named.blobs[0] != named.blobs[1]) visitor(prefix + name, named.blobs[0], named.blobs[1]);
  }
  for (const auto& [name, named] : names) {
    if (named.trees[0] != named.trees[1]) {
      visitTrees(prefix + name + "/", named.trees[0], named.trees[1], visitor);
    }
  }
}

}  // namespace tavlorn
