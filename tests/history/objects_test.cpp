// git's objects as the history writes them itself: their names, trees and
// packs, held to what libgit2 and git make of them.
#include "history/objects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "basic/failure.h"
#include "history/libgit2.h"
#include "history/repository.h"
#include "history/tree_chain.h"
#include "support/history_area.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

ObjectId idOf(char fill) {
  ObjectId id;
  id.bytes.fill(static_cast<unsigned char>(fill));
  return id;
}

std::vector<std::string> namesOf(const std::vector<TreeEntry>& entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const TreeEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(Objects, ATreeIsSortedAsGitSortsItAndReadsBackAsWritten) {
  // A tree's name sorts as if a slash ended it: after "a-b" and "a.txt"
  // ('-' and '.' come before '/'), before "a0".
  const std::vector<TreeEntry> entries = {{"a0", kFileMode, idOf(1)},
                                          {"a", kTreeMode, idOf(2)},
                                          {"a.txt", kFileMode, idOf(3)},
                                          {"a-b", kFileMode, idOf(4)},
                                          {"\xC4", kFileMode, idOf(5)}};
  const std::string bytes = treeBytes(entries);
  const std::vector<TreeEntry> read = parseTree(bytes, "tree");
  EXPECT_EQ(namesOf(read), (std::vector<std::string>{"a-b", "a.txt", "a", "a0", "\xC4"}));
  EXPECT_EQ(read[2].mode, kTreeMode);
  EXPECT_EQ(read[2].id, idOf(2));
  EXPECT_EQ(bytes.substr(0, 10), std::string("100644 a-b"));
  EXPECT_EQ(treeBytes({}), "");
  EXPECT_EQ(objectIdOf(ObjectKind::kTree, "").hex(), "4b825dc642cb6eb9a060e54bf8d69288fbee4904");
}

TEST(Objects, BytesThatAreNoTreeAreRefused) {
  const std::string id(20, 'x');
  for (const std::string& bad :
       {std::string("100644 name"), std::string("100644 name\0short", 17),
        "10064x name" + std::string(1, '\0') + id, " name" + std::string(1, '\0') + id,
        "100644 " + std::string(1, '\0') + id}) {
    EXPECT_THROW(parseTree(bad, "tree"), Failure) << bad;
  }
}

// Objects packed by writePack, read back by libgit2 (and checked by git
// where it is installed).
TEST(Objects, APackIsReadByLibgit2AndGitFindsItSound) {
  const std::string why = testing::whyNoHistory();
  if (!why.empty()) GTEST_SKIP() << "no libgit2 here: " << why;
  TempDir dir;
  const std::string path = dir.at("repository");
  Repository repository(path, true);
  const LoadedLibgit2& loaded = libgit2();
  // An empty blob, one of a few bytes of every value, one of several
  // stored blocks of 65535 bytes, and the trees that hold them.
  std::string everyByte;
  for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
  const std::vector<std::string> blobs = {"", everyByte, std::string(200000, 'z')};
  for (const std::string& bytes : blobs) {
    git::oid theirs{};
    ASSERT_EQ(loaded.functions.odb_hash(&theirs, bytes.data(), bytes.size(), git::kObjectBlob), 0);
    EXPECT_EQ(blobIdOf(bytes).bytes, std::to_array(theirs.id));
    repository.storePendingBlob(blobIdOf(bytes), bytes);
  }
  TreeChain chain(repository, std::nullopt);
  chain.set("empty", blobIdOf(blobs[0]));
  chain.set("games/bytes", blobIdOf(blobs[1]));
  chain.set("games/dos/large", blobIdOf(blobs[2]));
  const std::optional<ObjectId> root = chain.root();
  ASSERT_TRUE(root);
  Files files(SystemCalls::real(), dir.path());
  repository.writePending(files, {*root});
  EXPECT_EQ(repository.pendingBytes(), 0u);

  // A fresh handle finds everything on the disk.
  Repository reopened(path, false);
  EXPECT_EQ(reopened.blobBytes(*reopened.blobAt(root, "games/dos/large")), blobs[2]);
  EXPECT_EQ(reopened.blobBytes(*reopened.blobAt(root, "games/bytes")), blobs[1]);
  EXPECT_EQ(reopened.blobBytes(*reopened.blobAt(root, "empty")), blobs[0]);
  EXPECT_EQ(namesOf(reopened.treeEntries(*root)), (std::vector<std::string>{"empty", "games"}));
  EXPECT_EQ(dir.list("repository/objects/pack").size(), 2u);
  if (std::system("git --version >/dev/null 2>&1") == 0) {
    const std::string check = "git --git-dir=" + path + " fsck --strict --no-dangling 2>&1 && " +
                              "git --git-dir=" + path + " cat-file -e " + root->hex();
    EXPECT_EQ(std::system((check + " >/dev/null").c_str()), 0) << check;
  }
}

TEST(Objects, ATreeChainTakesOutWhatEmptiesAndWritesNothingForNoChange) {
  const std::string why = testing::whyNoHistory();
  if (!why.empty()) GTEST_SKIP() << "no libgit2 here: " << why;
  TempDir dir;
  Repository repository(dir.at("repository"), true);
  TreeChain first(repository, std::nullopt);
  first.set("a/FILES.BBS", idOf(1));
  first.set("a/b/FILES.BBS", idOf(2));
  first.set("c/FILES.BBS", idOf(3));
  const std::optional<ObjectId> start = first.root();
  ASSERT_TRUE(start);

  TreeChain chain(repository, start);
  chain.set("a/b/FILES.BBS", std::nullopt);  // its directory goes with it
  chain.set("c/FILES.BBS", idOf(3));         // as it was
  chain.set("x/FILES.BBS", std::nullopt);    // never there
  const std::optional<ObjectId> root = chain.root();
  ASSERT_TRUE(root);
  EXPECT_EQ(namesOf(repository.treeEntries(*root)), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(repository.blobAt(root, "a/FILES.BBS"), idOf(1));
  EXPECT_EQ(repository.blobAt(root, "a/b/FILES.BBS"), std::nullopt);
  const std::vector<TreeEntry> top = repository.treeEntries(*root);
  EXPECT_EQ(namesOf(repository.treeEntries(top[0].id)), (std::vector<std::string>{"FILES.BBS"}));

  TreeChain same(repository, root);
  same.set("a/FILES.BBS", idOf(1));
  EXPECT_FALSE(same.changed());
  TreeChain emptied(repository, root);
  emptied.set("a/FILES.BBS", std::nullopt);
  emptied.set("c/FILES.BBS", std::nullopt);
  EXPECT_EQ(emptied.root(), std::nullopt);
}

}  // namespace
}  // namespace tavlorn
