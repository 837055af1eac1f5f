// libgit2, loaded at run time and only for --history and --undo, as the
// archive library is only for uploads.
//
// The few types and functions the history uses are declared here rather
// than taken from <git2.h>: each is one whose signature, struct layout and
// constant values are the same in every release from 1.1 to 1.9 (checked
// against the headers of 1.5 and 1.9), so that a program built on one
// system loads the library of another. Nothing here passes a versioned
// options struct, whose layout moves between releases. The constants'
// test holds them to the installed headers where those are at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavlorn::git {

struct repository;
struct odb;
struct object;
struct tree;
struct tree_entry;
struct commit;
struct blob;
struct signature;

// SHA-1 repositories: an object name is 20 bytes.
struct oid {
  unsigned char id[20];
};

struct error {
  char* message;
  int klass;
};

enum : int {
  kObjectCommit = 1,
  kObjectTree = 2,
  kObjectBlob = 3,
};
enum : int {
  kNotFound = -3,  // GIT_ENOTFOUND
  kLocked = -14,   // GIT_ELOCKED
};
// git_libgit2_opts options.
enum : int {
  kOptSetMwindowSize = 1,
  kOptSetMwindowMappedLimit = 3,
  kOptSetSearchPath = 5,
  kOptEnableCaching = 8,
  kOptEnableFsyncGitdir = 19,
  kOptSetOwnerValidation = 36,
};
// git_odb_exists_ext's flag: a missing object does not make the object
// database read the directory of packs again.
inline constexpr unsigned kOdbLookupNoRefresh = 1;
// Configuration levels of kOptSetSearchPath.
enum : int {
  kConfigLevelProgramData = 1,
  kConfigLevelSystem = 2,
  kConfigLevelXdg = 3,
  kConfigLevelGlobal = 4,
};

}  // namespace tavlorn::git

namespace tavlorn {

struct Libgit2 {
  int (*init)();
  int (*opts)(int option, ...);
  const git::error* (*error_last)();
  int (*repository_init)(git::repository** out, const char* path, unsigned is_bare);
  int (*repository_open_bare)(git::repository** out, const char* path);
  void (*repository_free)(git::repository* repository);
  int (*repository_set_head)(git::repository* repository, const char* reference);
  int (*repository_odb)(git::odb** out, git::repository* repository);
  void (*odb_free)(git::odb* odb);
  int (*odb_exists)(git::odb* odb, const git::oid* id);
  // From 1.5 on; null before, where odb_exists takes its place.
  int (*odb_exists_ext)(git::odb* odb, const git::oid* id, unsigned flags);
  int (*odb_refresh)(git::odb* odb);
  int (*odb_hash)(git::oid* out, const void* data, std::size_t size, int type);
  int (*blob_create_from_buffer)(git::oid* out, git::repository* repository, const void* data,
                                 std::size_t size);
  int (*blob_lookup)(git::blob** out, git::repository* repository, const git::oid* id);
  const void* (*blob_rawcontent)(const git::blob* blob);
  std::uint64_t (*blob_rawsize)(const git::blob* blob);
  void (*blob_free)(git::blob* blob);
  int (*tree_lookup)(git::tree** out, git::repository* repository, const git::oid* id);
  void (*tree_free)(git::tree* tree);
  std::size_t (*tree_entrycount)(const git::tree* tree);
  const git::tree_entry* (*tree_entry_byindex)(const git::tree* tree, std::size_t index);
  const char* (*tree_entry_name)(const git::tree_entry* entry);
  const git::oid* (*tree_entry_id)(const git::tree_entry* entry);
  int (*tree_entry_type)(const git::tree_entry* entry);
  int (*tree_entry_filemode)(const git::tree_entry* entry);
  int (*commit_lookup)(git::commit** out, git::repository* repository, const git::oid* id);
  void (*commit_free)(git::commit* commit);
  const git::oid* (*commit_tree_id)(const git::commit* commit);
  unsigned (*commit_parentcount)(const git::commit* commit);
  const git::oid* (*commit_parent_id)(const git::commit* commit, unsigned index);
  const char* (*commit_message)(const git::commit* commit);
  int (*commit_create)(git::oid* out, git::repository* repository, const char* update_ref,
                       const git::signature* author, const git::signature* committer,
                       const char* encoding, const char* message, const git::tree* tree,
                       std::size_t parent_count, const git::commit* parents[]);
  int (*reference_name_to_id)(git::oid* out, git::repository* repository, const char* name);
  int (*revparse_single)(git::object** out, git::repository* repository, const char* revision);
  int (*object_peel)(git::object** out, const git::object* object, int type);
  const git::oid* (*object_id)(const git::object* object);
  void (*object_free)(git::object* object);
  int (*signature_new)(git::signature** out, const char* name, const char* email, std::int64_t time,
                       int offset);
  void (*signature_free)(git::signature* signature);
};

// The outcome of loading: without `ok` the library or one of its functions
// could not be had, and `failure` says why in one line.
struct LoadedLibgit2 {
  bool ok = false;
  Libgit2 functions{};
  std::string failure;
};

// libgit2 loaded once for the process (the first of the names this system's
// releases give it that loads), initialised and set up so that nothing
// outside the repository changes what it does: no global or system
// configuration is read, and every file it writes is synced.
const LoadedLibgit2& libgit2();

}  // namespace tavlorn
