// An ARJ archive is a main header (the archive's name and comment), a local
// header before each member's packed bytes, and an end-of-archive header: the
// two bytes 0x60 0xEA, then a basic header of at most 2600 bytes with its
// size before it and its CRC-32 after it, then extended headers (a size, the
// bytes, their CRC-32) up to one of size 0; the end-of-archive header is the
// two bytes and a size of 0. Numbers are little-endian.
#include "archive/arj_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/arj_unpack.h"
#include "archive/description_bounds.h"
#include "archive/description_member.h"
#include "basic/crc32.h"

namespace tavlorn {
namespace {

constexpr std::size_t kMaxBasicHeader = 2600;
// The fixed fields of a basic header, before its extra data and its name.
constexpr std::size_t kFixedFields = 30;
// Real archives carry one or two extended headers; a run of thousands of
// empty ones is no archive.
constexpr int kMaxExtendedHeaders = 16;
// A read for headers: those of many small members at once.
constexpr std::size_t kHeaderRead = 4096;

// The flags of a local header.
constexpr unsigned kGarbled = 0x01;       // encrypted with a password
constexpr unsigned kContinues = 0x04;     // continues in the next volume
constexpr unsigned kContinuation = 0x08;  // began in the previous volume
// The file types of a local header that hold a file's bytes, and that of
// the main header.
constexpr unsigned kBinary = 0, kText = 1, kMainHeader = 2;
constexpr int kLastMethod = 4;

constexpr char kCutShort[] = "damaged or cut short (no whole ARJ archive found)";

// The file type of a folder's own header.
constexpr unsigned kFolder = 3;

unsigned byteAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}
unsigned twoBytesAt(std::string_view bytes, std::size_t at) {
  return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}
std::uint32_t fourBytesAt(std::string_view bytes, std::size_t at) {
  return twoBytesAt(bytes, at) | std::uint32_t{twoBytesAt(bytes, at + 2)} << 16;
}

// The source's bytes at an offset, through a buffer that holds those of
// neighbouring headers.
class Bytes {
 public:
  explicit Bytes(ByteSource& source) : source_(source) {}
  // The `count` bytes at `offset`; fewer only where the source ends or a
  // read fails (`failed`).
  std::string_view at(std::uint64_t offset, std::size_t count) {
    if (offset >= start_ && offset - start_ <= held_ && count <= held_ - (offset - start_)) {
      return std::string_view(buffer_).substr(static_cast<std::size_t>(offset - start_), count);
    }
    buffer_.resize(std::max(count, kHeaderRead));
    const ReadResult got = source_.readAt(offset, buffer_);
    start_ = offset;
    held_ = got.failed ? 0 : got.bytes;
    failed_ = failed_ || got.failed;
    return std::string_view(buffer_).substr(0, std::min(count, held_));
  }
  bool failed() const { return failed_; }

 private:
  ByteSource& source_;
  std::string buffer_;
  std::uint64_t start_ = 0;
  std::size_t held_ = 0;
  bool failed_ = false;
};

struct Header {
  unsigned flags = 0;
  int method = 0;
  std::string name;
  unsigned type = 0;
  std::uint32_t packedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t crc = 0;
  std::uint64_t data = 0;  // where its packed bytes begin
};

enum class Step { kHeader, kEnd, kFault };

class Walk {
 public:
  explicit Walk(ByteSource& source) : source_(source), bytes_(source) {}

  // Reads the header at `offset` into `header`: kEnd at the end-of-archive
  // header, kFault with `fault` set where the archive is damaged or cut.
  Step read(std::uint64_t offset, Header& header) {
    const std::string_view start = bytes_.at(offset, 4);
    if (start.size() < 4) return cut();
    if (byteAt(start, 0) != 0x60 || byteAt(start, 1) != 0xEA) return bad(offset);
    const std::size_t size = twoBytesAt(start, 2);
    if (size == 0) return Step::kEnd;
    if (size > kMaxBasicHeader) return bad(offset);
    const std::string_view basic = bytes_.at(offset + 4, size + 4);
    if (basic.size() < size + 4) return cut();
    if (crc32(0, basic.substr(0, size)) != fourBytesAt(basic, size)) return bad(offset);
    const std::size_t fieldsEnd = byteAt(basic, 0);
    const std::size_t nameEnd = basic.find('\0', fieldsEnd);
    if (fieldsEnd < kFixedFields || fieldsEnd > size || nameEnd >= size ||
        basic.find('\0', nameEnd + 1) >= size) {
      return bad(offset);
    }
    header.flags = byteAt(basic, 4);
    header.method = static_cast<int>(byteAt(basic, 5));
    header.name = basic.substr(fieldsEnd, nameEnd - fieldsEnd);
    header.type = byteAt(basic, 6);
    header.packedSize = fourBytesAt(basic, 12);
    header.size = fourBytesAt(basic, 16);
    header.crc = fourBytesAt(basic, 20);
    std::uint64_t at = offset + 4 + size + 4;
    for (int extended = 0;; ++extended) {
      const std::string_view sizeBytes = bytes_.at(at, 2);
      if (sizeBytes.size() < 2) return cut();
      const std::size_t extendedSize = twoBytesAt(sizeBytes, 0);
      at += 2;
      if (extendedSize == 0) break;
      if (extended == kMaxExtendedHeaders) return bad(offset);
      const std::string_view bytes = bytes_.at(at, extendedSize + 4);
      if (bytes.size() < extendedSize + 4) return cut();
      if (crc32(0, bytes.substr(0, extendedSize)) != fourBytesAt(bytes, extendedSize)) {
        return bad(offset);
      }
      at += extendedSize + 4;
    }
    header.data = at;
    return Step::kHeader;
  }

  Description fault() const { return fault_; }
  Description unreadable() const { return Description::unreadableFile(source_.problem()); }

 private:
  Step cut() {
    fault_ = bytes_.failed() ? unreadable() : Description::damagedFile(kCutShort);
    return Step::kFault;
  }
  Step bad(std::uint64_t offset) {
    fault_ =
        Description::damagedFile("damaged: a bad ARJ header at byte " + std::to_string(offset));
    return Step::kFault;
  }

  ByteSource& source_;
  Bytes bytes_;
  Description fault_;
};

// What a description member that is not read says, should no other member
// give a description.
struct NotRead {
  bool encrypted = false;
  bool split = false;
  int method = 0;  // a method past the last one known
};

// The description members found at one place of an archive: its top level,
// or the top of a top folder.
struct Found {
  MemberLines diz;
  MemberLines sdi;
  NotRead notRead;
  MemberLines* wanted(DescriptionMember kind) {
    if (kind == DescriptionMember::kFileIdDiz && !diz.any()) return &diz;
    if (kind == DescriptionMember::kDescSdi && !sdi.any()) return &sdi;
    return nullptr;
  }
  Description description() {
    if (diz.any()) return diz.description();
    if (sdi.any()) return sdi.description();
    if (notRead.encrypted) return Description::none(kEncrypted);
    if (notRead.split) return Description::none("its description is split across volumes");
    if (notRead.method != 0) {
      return Description::none("its description is packed with ARJ method " +
                               std::to_string(notRead.method) + ", which tavlorn does not unpack");
    }
    return Description::none();
  }
};

}  // namespace

bool startsAsArj(std::string_view head) {
  return head.size() >= 2 && byteAt(head, 0) == 0x60 && byteAt(head, 1) == 0xEA;
}

std::size_t arjArchiveWithin(std::string_view bytes) {
  for (std::size_t at = bytes.find('\x60'); at != std::string_view::npos;
       at = bytes.find('\x60', at + 1)) {
    if (bytes.size() - at < 4 + kFixedFields + 4 || byteAt(bytes, at + 1) != 0xEA) continue;
    const std::size_t size = twoBytesAt(bytes, at + 2);
    if (size < kFixedFields || size > kMaxBasicHeader || bytes.size() - at - 4 < size + 4) continue;
    const std::string_view basic = bytes.substr(at + 4, size + 4);
    if (byteAt(basic, 6) == kMainHeader &&
        crc32(0, basic.substr(0, size)) == fourBytesAt(basic, size)) {
      return at;
    }
  }
  return std::string_view::npos;
}

Description readArjDescription(ByteSource& source) {
  Walk walk(source);
  Header header;
  // The main header: the archive's own name and comment, no packed bytes
  // (the field of their size holds a time there).
  Step step = walk.read(0, header);
  if (step == Step::kEnd) return Description::damagedFile(kCutShort);
  if (step == Step::kFault) return walk.fault();
  header.packedSize = 0;
  Found top;
  Found inFolder;
  OneTopFolder folders;
  for (int members = 0;;) {
    const std::uint64_t offset = header.data + header.packedSize;
    step = walk.read(offset, header);
    if (step == Step::kFault) return walk.fault();
    if (step == Step::kEnd) break;
    if (++members > kMaxMembers) return Description::none(gaveUpAfterMembers());
    folders.add(header.name, header.type == kFolder);
    if (header.type != kBinary && header.type != kText) continue;
    const MemberPlace member = placeOf(header.name);
    Found* place = member.atTop ? &top : member.inFolder ? &inFolder : nullptr;
    MemberLines* wanted = place != nullptr ? place->wanted(member.kind) : nullptr;
    if (wanted == nullptr) continue;
    NotRead& notRead = place->notRead;
    if ((header.flags & kGarbled) != 0) {
      notRead.encrypted = true;
      continue;
    }
    if ((header.flags & (kContinues | kContinuation)) != 0) {
      notRead.split = true;
      continue;
    }
    if (header.method > kLastMethod) {
      notRead.method = header.method;
      continue;
    }
    const Unpacked unpacked =
        unpackArjMember(source, {header.data, header.packedSize, header.size, header.method,
                                 kMaxMemberBytes, static_cast<std::uint64_t>(kMaxPassedOverBytes)});
    const std::string name = memberName(member.kind);
    switch (unpacked.status) {
      case Unpacked::Status::kDone: break;
      case Unpacked::Status::kUnreadable: return walk.unreadable();
      case Unpacked::Status::kTooMuchWork: return Description::none(gaveUpAfterUnpacking());
      case Unpacked::Status::kDamaged:
        return Description::damagedFile("damaged or cut short (its " + name + " does not unpack)");
    }
    if (unpacked.crc != header.crc) {
      return Description::damagedFile("damaged: its " + name + " fails its CRC check");
    }
    *wanted = MemberLines::of(unpacked.text);
  }
  // Where every member lies in one folder, none lies at the top level.
  Description read = folders.holds() ? inFolder.description() : top.description();
  read.whole = true;
  return read;
}

}  // namespace tavlorn
