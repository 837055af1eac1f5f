// tavlorn declares the few libgit2 types and constants it uses itself (see
// history/libgit2.h); where libgit2's own headers are installed, they must
// say the same.
#include "history/libgit2.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "history/objects.h"

#if __has_include(<git2.h>)
#include <git2.h>

namespace tavlorn {
namespace {

static_assert(sizeof(git::oid) == sizeof(git_oid));
static_assert(offsetof(git::error, klass) == offsetof(git_error, klass));

TEST(Libgit2Declarations, AreThoseOfTheInstalledHeaders) {
  const struct {
    int ours;
    int theirs;
  } constants[] = {
      {git::kObjectCommit, GIT_OBJECT_COMMIT},
      {git::kObjectTree, GIT_OBJECT_TREE},
      {git::kObjectBlob, GIT_OBJECT_BLOB},
      // The kinds of objects a pack writes are git's numbers for them.
      {static_cast<int>(ObjectKind::kCommit), GIT_OBJECT_COMMIT},
      {static_cast<int>(ObjectKind::kTree), GIT_OBJECT_TREE},
      {static_cast<int>(ObjectKind::kBlob), GIT_OBJECT_BLOB},
      {kTreeMode, GIT_FILEMODE_TREE},
      {kFileMode, GIT_FILEMODE_BLOB},
      {git::kNotFound, GIT_ENOTFOUND},
      {git::kLocked, GIT_ELOCKED},
      {git::kOptSetMwindowSize, GIT_OPT_SET_MWINDOW_SIZE},
      {git::kOptSetMwindowMappedLimit, GIT_OPT_SET_MWINDOW_MAPPED_LIMIT},
      {git::kOptSetSearchPath, GIT_OPT_SET_SEARCH_PATH},
      {git::kOptEnableCaching, GIT_OPT_ENABLE_CACHING},
      {static_cast<int>(git::kOdbLookupNoRefresh), GIT_ODB_LOOKUP_NO_REFRESH},
      {git::kOptEnableFsyncGitdir, GIT_OPT_ENABLE_FSYNC_GITDIR},
      {git::kOptSetOwnerValidation, GIT_OPT_SET_OWNER_VALIDATION},
      {git::kConfigLevelProgramData, GIT_CONFIG_LEVEL_PROGRAMDATA},
      {git::kConfigLevelSystem, GIT_CONFIG_LEVEL_SYSTEM},
      {git::kConfigLevelXdg, GIT_CONFIG_LEVEL_XDG},
      {git::kConfigLevelGlobal, GIT_CONFIG_LEVEL_GLOBAL},
  };
  for (const auto& [ours, theirs] : constants) EXPECT_EQ(ours, theirs);
}

}  // namespace
}  // namespace tavlorn
#endif
