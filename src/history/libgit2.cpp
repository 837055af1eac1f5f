#include "history/libgit2.h"

#include "platform/shared_library.h"

namespace tavlorn {

namespace {

template <typename Function>
void lookUp(void* library, const char* name, Function& function, std::string& failure) {
  function = reinterpret_cast<Function>(sharedLibrarySymbol(library, name));
  if (function == nullptr && failure.empty()) failure = std::string("libgit2 lacks ") + name;
}

void lookUpFunctions(void* library, Libgit2& f, std::string& failure) {
  lookUp(library, "git_libgit2_init", f.init, failure);
  lookUp(library, "git_libgit2_opts", f.opts, failure);
  lookUp(library, "git_error_last", f.error_last, failure);
  lookUp(library, "git_repository_init", f.repository_init, failure);
  lookUp(library, "git_repository_open_bare", f.repository_open_bare, failure);
  lookUp(library, "git_repository_free", f.repository_free, failure);
  lookUp(library, "git_repository_set_head", f.repository_set_head, failure);
  lookUp(library, "git_repository_odb", f.repository_odb, failure);
  lookUp(library, "git_odb_free", f.odb_free, failure);
  lookUp(library, "git_odb_exists", f.odb_exists, failure);
  std::string optional;
  lookUp(library, "git_odb_exists_ext", f.odb_exists_ext, optional);
  lookUp(library, "git_odb_refresh", f.odb_refresh, failure);
  lookUp(library, "git_odb_hash", f.odb_hash, failure);
  lookUp(library, "git_blob_create_from_buffer", f.blob_create_from_buffer, failure);
  lookUp(library, "git_blob_lookup", f.blob_lookup, failure);
  lookUp(library, "git_blob_rawcontent", f.blob_rawcontent, failure);
  lookUp(library, "git_blob_rawsize", f.blob_rawsize, failure);
  lookUp(library, "git_blob_free", f.blob_free, failure);
  lookUp(library, "git_tree_lookup", f.tree_lookup, failure);
  lookUp(library, "git_tree_free", f.tree_free, failure);
  lookUp(library, "git_tree_entrycount", f.tree_entrycount, failure);
  lookUp(library, "git_tree_entry_byindex", f.tree_entry_byindex, failure);
  lookUp(library, "git_tree_entry_name", f.tree_entry_name, failure);
  lookUp(library, "git_tree_entry_id", f.tree_entry_id, failure);
  lookUp(library, "git_tree_entry_type", f.tree_entry_type, failure);
  lookUp(library, "git_tree_entry_filemode", f.tree_entry_filemode, failure);
  lookUp(library, "git_commit_lookup", f.commit_lookup, failure);
  lookUp(library, "git_commit_free", f.commit_free, failure);
  lookUp(library, "git_commit_tree_id", f.commit_tree_id, failure);
  lookUp(library, "git_commit_parentcount", f.commit_parentcount, failure);
  lookUp(library, "git_commit_parent_id", f.commit_parent_id, failure);
  lookUp(library, "git_commit_message", f.commit_message, failure);
  lookUp(library, "git_commit_create", f.commit_create, failure);
  lookUp(library, "git_reference_name_to_id", f.reference_name_to_id, failure);
  lookUp(library, "git_revparse_single", f.revparse_single, failure);
  lookUp(library, "git_object_peel", f.object_peel, failure);
  lookUp(library, "git_object_id", f.object_id, failure);
  lookUp(library, "git_object_free", f.object_free, failure);
  lookUp(library, "git_signature_new", f.signature_new, failure);
  lookUp(library, "git_signature_free", f.signature_free, failure);
}

// Only the repository's own files count: a user's ~/.gitconfig or the
// system's /etc/gitconfig must not change how the history is written. The
// repository may belong to another user than the one cron runs as (root,
// the BBS's user): libgit2 runs no program a configuration names, so its
// owner check keeps nothing out here. Every object and reference it writes
// is synced, file and directory, before the call returns.
bool setUp(const Libgit2& f, std::string& failure) {
  if (f.init() < 0) {
    failure = "libgit2 cannot start";
    return false;
  }
  for (const int level : {git::kConfigLevelProgramData, git::kConfigLevelSystem,
                          git::kConfigLevelXdg, git::kConfigLevelGlobal}) {
    if (f.opts(git::kOptSetSearchPath, level, "") < 0) {
      failure = "libgit2 cannot be kept from the configuration outside the history";
      return false;
    }
  }
  if (f.opts(git::kOptEnableFsyncGitdir, 1) < 0) {
    failure = "libgit2 cannot sync what it writes";
    return false;
  }
  // No object is cached: libgit2 counts a parsed tree by its raw size, far
  // less than it takes, and held every small tree of 100,000 areas (70 MB);
  // the repository keeps the large trees it needs itself.
  if (f.opts(git::kOptEnableCaching, 0) < 0) {
    failure = "libgit2 cannot be kept from caching";
    return false;
  }
  // Packs are read through windows mapped into memory: small ones, few at
  // a time (by default a window is 1 GiB, and 8 GiB may stay mapped).
  if (f.opts(git::kOptSetMwindowSize, std::size_t{8} << 20) < 0 ||
      f.opts(git::kOptSetMwindowMappedLimit, std::size_t{32} << 20) < 0) {
    failure = "libgit2 cannot bound the packs it maps";
    return false;
  }
  // Releases before 1.4 have no owner check, and refuse the option.
  f.opts(git::kOptSetOwnerValidation, 0);
  return true;
}

LoadedLibgit2 load() {
  LoadedLibgit2 loaded;
  std::string why;
  void* library = nullptr;
  for (const char* const* name = kLibgit2Names; *name != nullptr && library == nullptr; ++name) {
    std::string failure;
    library = loadSharedLibrary(*name, failure);
    if (why.empty()) why = failure;
  }
  if (library == nullptr) {
    loaded.failure = std::string("libgit2 is not installed (") + kLibgit2Source + "): " + why;
    return loaded;
  }
  lookUpFunctions(library, loaded.functions, loaded.failure);
  if (!loaded.failure.empty()) return loaded;
  if (!setUp(loaded.functions, loaded.failure)) return loaded;
  // The library stays: the function pointers are used until the process ends.
  loaded.ok = true;
  return loaded;
}

}  // namespace

const LoadedLibgit2& libgit2() {
  static const LoadedLibgit2 loaded = load();
  return loaded;
}

}  // namespace tavlorn
