#include "history/objects.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "basic/crc32.h"
#include "basic/failure.h"
#include "basic/sha1.h"
#include "files/names.h"

namespace tavlorn {

namespace {

const char* kindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kCommit: return "commit";
    case ObjectKind::kTree: return "tree";
    case ObjectKind::kBlob: return "blob";
  }
  return "blob";
}

void putBigEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t adler32(std::string_view bytes) {
  constexpr std::uint32_t kModulus = 65521;
  // The most bytes whose sums cannot overflow 32 bits before the modulus.
  constexpr std::size_t kRun = 5552;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  while (!bytes.empty()) {
    const std::size_t run = std::min(bytes.size(), kRun);
    for (std::size_t i = 0; i < run; ++i) {
      a += static_cast<unsigned char>(bytes[i]);
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
    bytes.remove_prefix(run);
  }
  return b << 16 | a;
}

// One object as a pack holds it, given in pieces: its kind and size, then
// its bytes as a zlib stream of stored blocks.
void packObject(const PackedObject& object, const std::function<void(std::string_view)>& out) {
  std::string head;
  std::uint64_t size = object.bytes.size();
  unsigned char first =
      static_cast<unsigned char>(static_cast<unsigned>(object.kind) << 4 | (size & 15));
  size >>= 4;
  while (size > 0) {
    head += static_cast<char>(first | 0x80);
    first = static_cast<unsigned char>(size & 0x7F);
    size >>= 7;
  }
  head += static_cast<char>(first);
  // zlib: deflate with a 32 KiB window, no dictionary, the fastest level.
  head += "\x78\x01";
  out(head);
  std::string_view left = object.bytes;
  do {
    constexpr std::size_t kMostStored = 65535;
    const std::size_t length = std::min(left.size(), kMostStored);
    const bool last = length == left.size();
    std::string block(1, static_cast<char>(last ? 1 : 0));
    block += static_cast<char>(length & 0xFF);
    block += static_cast<char>(length >> 8);
    block += static_cast<char>(~length & 0xFF);
    block += static_cast<char>((~length >> 8) & 0xFF);
    out(block);
    out(left.substr(0, length));
    left.remove_prefix(length);
  } while (!left.empty());
  std::string tail;
  putBigEndian(tail, adler32(object.bytes), 4);
  out(tail);
}

// The whole pack but its trailer, given in pieces (its 12 bytes of header
// in the first); `objectEnd` is told as each object ends.
void packBody(const std::vector<PackedObject>& objects,
              const std::function<void(std::string_view)>& out,
              const std::function<void(std::size_t)>& objectEnd) {
  std::string head = "PACK";
  putBigEndian(head, 2, 4);
  putBigEndian(head, objects.size(), 4);
  out(head);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    packObject(objects[i], out);
    objectEnd(i);
  }
}

std::string digestText(const Sha1Digest& digest) {
  return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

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

std::size_t ObjectIdHash::operator()(const ObjectId& id) const {
  // The bytes of a SHA-1 are as good as random already.
  std::size_t hash = 0;
  for (std::size_t i = 0; i < sizeof hash; ++i) hash = hash << 8 | id.bytes[i];
  return hash;
}

ObjectId objectIdOf(ObjectKind kind, std::string_view bytes) {
  Sha1 hash;
  const std::string head = std::string(kindName(kind)) + " " + std::to_string(bytes.size());
  hash.update(std::string_view(head.c_str(), head.size() + 1));
  hash.update(bytes);
  return ObjectId{hash.digest()};
}

std::vector<TreeEntry> parseTree(std::string_view bytes, const std::string& where) {
  const auto refuse = [&where]() {
    throw Failure(ErrorCode::kDeviceIoError,
                  FailureContext{where, "holds a tree that cannot be read", 0, ""});
  };
  std::vector<TreeEntry> entries;
  while (!bytes.empty()) {
    TreeEntry entry;
    const std::size_t blank = bytes.find(' ');
    if (blank == std::string_view::npos || blank == 0) refuse();
    for (const char digit : bytes.substr(0, blank)) {
      if (digit < '0' || digit > '7') refuse();
      entry.mode = entry.mode * 8 + static_cast<unsigned>(digit - '0');
    }
    const std::size_t end = bytes.find('\0', blank);
    if (end == std::string_view::npos || end == blank + 1) refuse();
    entry.name = bytes.substr(blank + 1, end - blank - 1);
    if (bytes.size() - end - 1 < entry.id.bytes.size()) refuse();
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(end + 1), entry.id.bytes.size(),
                entry.id.bytes.begin());
    bytes.remove_prefix(end + 1 + entry.id.bytes.size());
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string treeBytes(std::vector<TreeEntry> entries) {
  const auto key = [](const TreeEntry& entry) {
    return entry.isTree() ? entry.name + "/" : entry.name;
  };
  std::sort(entries.begin(), entries.end(),
            [&key](const TreeEntry& a, const TreeEntry& b) { return key(a) < key(b); });
  std::string bytes;
  for (const TreeEntry& entry : entries) {
    std::string mode;
    for (unsigned value = entry.mode; value > 0; value /= 8) {
      mode.insert(mode.begin(), static_cast<char>('0' + value % 8));
    }
    bytes += mode + " " + entry.name;
    bytes += '\0';
    bytes.append(reinterpret_cast<const char*>(entry.id.bytes.data()), entry.id.bytes.size());
  }
  return bytes;
}

namespace {

// Where an object stands in its pack, and the CRC-32 of its bytes there.
struct Placed {
  ObjectId id;
  std::uint64_t offset = 0;
  std::uint32_t crc = 0;
};

// A pack's first pass: its checksum, and each object's place and check.
Sha1Digest placeObjects(const std::vector<PackedObject>& objects, std::vector<Placed>& placed) {
  placed.assign(objects.size(), Placed{});
  Sha1 packHash;
  std::uint64_t at = 0;
  std::uint64_t objectStart = 12;  // after the pack's header
  std::uint32_t crc = 0;
  packBody(
      objects,
      [&](std::string_view bytes) {
        packHash.update(bytes);
        if (at >= 12) crc = crc32(crc, bytes);
        at += bytes.size();
      },
      [&](std::size_t i) {
        placed[i] = {objects[i].id, objectStart, crc};
        objectStart = at;
        crc = 0;
      });
  return packHash.digest();
}

// The index of the pack of `checksum` (version 2): a fan-out table by the
// names' first bytes, the names in order, their checks, their places (past
// 2 GiB in a table of their own), the pack's checksum and its own.
std::string indexBytes(std::vector<Placed> placed, const Sha1Digest& checksum) {
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.id < b.id; });
  std::string index = "\xFFtOc";
  putBigEndian(index, 2, 4);
  std::size_t below = 0;
  for (unsigned first = 0; first < 256; ++first) {
    while (below < placed.size() && placed[below].id.bytes[0] <= first) ++below;
    putBigEndian(index, below, 4);
  }
  for (const Placed& object : placed) {
    index.append(reinterpret_cast<const char*>(object.id.bytes.data()), object.id.bytes.size());
  }
  for (const Placed& object : placed) putBigEndian(index, object.crc, 4);
  std::string large;
  for (const Placed& object : placed) {
    if (object.offset < (std::uint64_t{1} << 31)) {
      putBigEndian(index, object.offset, 4);
    } else {
      putBigEndian(index, 0x80000000U | (large.size() / 8), 4);
      putBigEndian(large, object.offset, 8);
    }
  }
  index += large;
  index += digestText(checksum);
  index += digestText(sha1(index));
  return index;
}

}  // namespace

void writePack(Files& files, const std::string& packs, const std::vector<PackedObject>& objects) {
  // A first pass names the pack by its checksum; the second writes it
  // under that name.
  std::vector<Placed> placed;
  const Sha1Digest checksum = placeObjects(objects, placed);
  const std::string name = "pack-" + ObjectId{checksum}.hex();
  StagedFile pack = files.stage(joinPath(packs, name + ".pack"));
  packBody(
      objects, [&pack](std::string_view bytes) { pack.write(bytes); }, [](std::size_t) {});
  pack.write(digestText(checksum));
  pack.commit();
  StagedFile index = files.stage(joinPath(packs, name + ".idx"));
  index.write(indexBytes(std::move(placed), checksum));
  index.commit();
}

}  // namespace tavlorn
