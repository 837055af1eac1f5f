// git's objects as bytes: their names, a tree's entries, and the pack that
// holds many of them in one file. Pure, but for writePack, which writes
// through the file layer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"

namespace tavlorn {

// The name of an object: 20 bytes of SHA-1.
struct ObjectId {
  std::array<unsigned char, 20> bytes{};
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
  friend auto operator<=>(const ObjectId&, const ObjectId&) = default;
  // 40 small hexadecimal digits, as git shows it.
  std::string hex() const;
  // Nothing when `text` is not 40 hexadecimal digits.
  static std::optional<ObjectId> fromHex(std::string_view text);
};

struct ObjectIdHash {
  std::size_t operator()(const ObjectId& id) const;
};

enum class ObjectKind { kCommit = 1, kTree = 2, kBlob = 3 };

// The name git gives `bytes` as an object of `kind`: the SHA-1 of its
// header ("blob 1234" and a byte 0) and its bytes.
ObjectId objectIdOf(ObjectKind kind, std::string_view bytes);
// The name `bytes` have as a blob.
inline ObjectId blobIdOf(std::string_view bytes) {
  return objectIdOf(ObjectKind::kBlob, bytes);
}

// One entry of a tree: a file (a blob), or a tree below it.
struct TreeEntry {
  std::string name;
  unsigned mode = 0;  // octal as git writes it: 0100644 a file, 040000 a tree
  ObjectId id;
  bool isTree() const { return mode == 040000; }
  // A file of any mode, or a symbolic link; not a tree nor a submodule.
  bool isBlob() const { return (mode & 0170000) == 0100000 || (mode & 0170000) == 0120000; }
};
inline constexpr unsigned kFileMode = 0100644;
inline constexpr unsigned kTreeMode = 040000;

// The entries of a tree object's bytes, in its order; fails (a Failure
// naming `where`) on bytes that are no tree.
std::vector<TreeEntry> parseTree(std::string_view bytes, const std::string& where);
// The bytes of the tree of `entries` (distinct names, any order): sorted
// as git sorts them, a tree's name as if a slash ended it.
std::string treeBytes(std::vector<TreeEntry> entries);

// An object to pack.
struct PackedObject {
  ObjectId id;
  ObjectKind kind;
  std::string_view bytes;
};

// Writes `objects` (distinct) as one pack and its index in the directory
// `packs` (a repository's objects/pack), each synced before it is put in
// place, the pack before its index: git and libgit2 see a pack only once
// its index is there, and then whole. The objects are stored without
// compression: a night's pack costs no time to make, and git gc compresses
// them against each other later.
void writePack(Files& files, const std::string& packs, const std::vector<PackedObject>& objects);

}  // namespace tavlorn
