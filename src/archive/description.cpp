// Reading the description member of an archive: ARJ through our own reader,
// the other kinds it knows through libarchive. Archives
// are hostile input: nothing is extracted, member names are only compared,
// and every search is bounded in members, bytes and unpacked data.
#include "archive/description.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "archive/archive_kinds.h"
#include "archive/arj_reader.h"
#include "archive/bounded_text.h"
#include "archive/byte_source.h"
#include "archive/description_bounds.h"
#include "archive/description_member.h"
#include "archive/file_source.h"
#include "archive/libarchive.h"
#include "archive/program_archive.h"
#include "basic/text.h"
#include "files/quiet_file.h"

namespace tavlorn {
namespace {

// The read size for a file: about what a description member takes whole.
constexpr std::size_t kBlockSize = 64 * 1024;

// Files up to this size are read whole, into memory (an upload of a few
// hundred kilobytes is the common case); larger ones are read block by block.
constexpr std::int64_t kWholeFile = 1024 * 1024;

// The errno libarchive sets when no format it was asked for recognises the
// bytes (its ARCHIVE_ERRNO_FILE_FORMAT, not in its public header).
constexpr int kUnrecognisedFormat = EILSEQ;

// The longest problem text kept: a line on the sysop's screen.
constexpr std::size_t kMaxProblemBytes = 200;

struct ArchiveCloser {
  const Libarchive* lib;
  void operator()(struct archive* a) const { lib->read_free(a); }
};
using ArchivePointer = std::unique_ptr<struct archive, ArchiveCloser>;

// The member's name: the one it was stored with, else its UTF-8 form; null
// for neither.
const char* memberPath(const Libarchive& lib, struct archive_entry* entry) {
  const char* path = lib.entry_pathname(entry);
  return path != nullptr ? path : lib.entry_pathname_utf8(entry);
}

// libarchive's message as one printable line: it may quote member names, which
// are the archive's bytes and could hold terminal controls.
std::string problemText(const Libarchive& lib, struct archive* a) {
  const char* message = lib.error_string(a);
  std::string text = message != nullptr && *message != '\0' ? message : "unreadable archive";
  for (char& c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127) c = '?';
  }
  if (text.size() > kMaxProblemBytes) text.resize(kMaxProblemBytes);
  return text;
}

// Whether passing over a member makes libarchive unpack it, rather than seek
// past its packed bytes.
bool skippingUnpacks(const Libarchive& lib, struct archive* a) {
  if (lib.filter_code(a, 0) != ARCHIVE_FILTER_NONE) return true;
  switch (lib.format(a) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP:
    case ARCHIVE_FORMAT_ISO9660:
    case ARCHIVE_FORMAT_LHA:
    case ARCHIVE_FORMAT_TAR: return false;
    default: return true;
  }
}

// Reads the current member, keeping its whole lines within kMaxMemberBytes
// and counting those past it, up to kMaxPassedOverBytes more, into `text`,
// whose bytes it adds to `read`; false when libarchive reports a fault (a
// bad checksum, truncated data).
bool readMember(const Libarchive& lib, struct archive* a, BoundedText& text, std::int64_t& read,
                std::string& block) {
  block.resize(kBlockSize);
  const std::int64_t most = static_cast<std::int64_t>(kMaxMemberBytes) + kMaxPassedOverBytes;
  for (std::int64_t got = 0; got <= most;) {
    const la_ssize_t n = lib.read_data(a, block.data(), block.size());
    if (n < 0) return false;
    if (n == 0) break;
    text.take(std::string_view(block.data(), static_cast<std::size_t>(n)));
    got += n;
    read += n;
  }
  return true;
}

// Whether libarchive refused the member it was reading for a packing method
// it has no decoder for (PKZIP 1's shrinking and imploding, LHarc's -lh1-):
// the next run, with the same library, would refuse it too.
bool unsupportedMethod(const Libarchive& lib, struct archive* a) {
  const char* message = lib.error_string(a);
  return lib.error_number(a) == kUnrecognisedFormat && message != nullptr &&
         std::string_view(message).starts_with("Unsupported");
}

// A fault libarchive reports: the archive is damaged or cut short, which is
// what an upload still arriving looks like; only an archive that hides its
// very first member behind a passphrase is encrypted for good.
Description fault(const Libarchive& lib, struct archive* a, int membersSeen) {
  if (membersSeen == 0 && lib.has_encrypted_entries(a) > 0) return Description::none(kEncrypted);
  return Description::damagedFile("damaged or cut short (" + problemText(lib, a) + ")");
}

// The ISO 9660 volume descriptor's identifier, at the start of sector 16, and
// the size of the image it states: its blocks and the size of one.
constexpr std::size_t kIsoDescriptor = 16 * 2048;
constexpr std::size_t kIsoIdentifier = kIsoDescriptor + 1;
constexpr std::size_t kIsoVolumeBlocks = kIsoDescriptor + 80;
constexpr std::size_t kIsoBlockSize = kIsoDescriptor + 128;
// The first bytes of a file that tell its kind and, for an image, its size.
constexpr std::size_t kHeadBytes = kIsoBlockSize + 2;

// The bytes an ISO 9660 image says it holds (little-endian halves of its
// both-endian fields); 0 where `head` does not hold them.
std::int64_t isoImageSize(std::string_view head) {
  if (head.size() < kHeadBytes) return 0;
  const auto byteAt = [head](std::size_t at) {
    return static_cast<std::int64_t>(static_cast<unsigned char>(head[at]));
  };
  const std::int64_t blocks = byteAt(kIsoVolumeBlocks) | byteAt(kIsoVolumeBlocks + 1) << 8 |
                              byteAt(kIsoVolumeBlocks + 2) << 16 |
                              byteAt(kIsoVolumeBlocks + 3) << 24;
  const std::int64_t blockSize = byteAt(kIsoBlockSize) | byteAt(kIsoBlockSize + 1) << 8;
  return blocks * blockSize;
}

// Whether an archive that libarchive read to its end holds the mark of its
// end, where that mark is the one proof that it arrived whole: a plain tar
// grows by whole blocks and an LHA archive member by member, so that one cut
// there reads like a whole one, and an ISO image is read by its directory,
// which leaves out the blocks behind its last file. A tar ends with a zero
// block (writers add a second, and pad to a record; one is enough), which
// the reader takes only when it is there: `beforeEnd` is where the stream
// stood before it looked. The zero byte that ends an LHA archive is left
// where it lies, so a byte after the last member shows it. An empty string
// when the end is there.
std::string missingEnd(const Libarchive& lib, struct archive* a, std::int64_t beforeEnd,
                       std::int64_t size, std::string_view head) {
  switch (lib.format(a) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_TAR:
      if (lib.filter_bytes(a, 0) > beforeEnd) return {};
      return "damaged or cut short (a tar archive without its end blocks)";
    case ARCHIVE_FORMAT_LHA:
      if (lib.filter_bytes(a, -1) < size) return {};
      return "damaged or cut short (an LHA archive without its end byte)";
    case ARCHIVE_FORMAT_ISO9660: {
      const std::int64_t stated = isoImageSize(head);
      if (size >= stated) return {};
      return "damaged or cut short (an ISO image of " + std::to_string(size) + " of its " +
             std::to_string(stated) + " bytes)";
    }
    default: return {};
  }
}

// The description members found at one place of an archive: its top level,
// or the top of a top folder.
struct FoundAt {
  MemberLines diz;
  MemberLines sdi;
  bool encrypted = false;  // a description member that needs a passphrase
  MemberLines* wanted(DescriptionMember kind) {
    if (kind == DescriptionMember::kFileIdDiz && !diz.any()) return &diz;
    if (kind == DescriptionMember::kDescSdi && !sdi.any()) return &sdi;
    return nullptr;
  }
  Description description(const std::string& unpackable) {
    if (diz.any()) return diz.description();
    if (sdi.any()) return sdi.description();
    if (encrypted) return Description::none(kEncrypted);
    return Description::none(unpackable);
  }
};

// The next member's header into `entry`. A tar is first read past the
// current member's data (`afterMember`), so that `beforeEnd`, where the
// stream stood before the header was looked for, tells what it took (see
// missingEnd).
int nextHeader(const Libarchive& lib, struct archive* a, bool afterMember,
               struct archive_entry** entry, std::int64_t& beforeEnd) {
  if (afterMember && (lib.format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_TAR &&
      lib.read_data_skip(a) < ARCHIVE_WARN) {
    return ARCHIVE_FATAL;
  }
  beforeEnd = lib.filter_bytes(a, 0);
  return lib.next_header(a, entry);
}

// Reads every member header to the archive's end, the first FILE_ID.DIZ
// with text and the first DESC.SDI with text on the way, at the top level
// and in top folders: a description counts only once the whole archive has
// been read without a fault, and one in a folder only where every member
// lies in that folder.
Description search(const Libarchive& lib, struct archive* a, std::int64_t size,
                   std::string_view head) {
  FoundAt top;
  FoundAt inFolder;
  OneTopFolder folders;
  std::string unpackable;  // why one could not be unpacked, if that is for good
  std::int64_t passedOver = 0;
  std::string block;
  std::int64_t beforeEnd = 0;
  for (int members = 0;;) {
    struct archive_entry* entry = nullptr;
    const int status = nextHeader(lib, a, members > 0, &entry, beforeEnd);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) return fault(lib, a, members);
    if (++members > kMaxMembers) return Description::none(gaveUpAfterMembers());
    const auto type = lib.entry_filetype(entry);
    const char* path = memberPath(lib, entry);
    const std::string_view name = path != nullptr ? path : "";
    folders.add(name, type == AE_IFDIR);
    MemberLines* wanted = nullptr;
    FoundAt* place = nullptr;
    if (path != nullptr && (type == AE_IFREG || type == 0)) {
      const MemberPlace member = placeOf(name);
      place = member.atTop ? &top : member.inFolder ? &inFolder : nullptr;
      if (place != nullptr) wanted = place->wanted(member.kind);
    }
    std::int64_t unread = lib.entry_size_is_set(entry) ? lib.entry_size(entry) : 0;
    BoundedText text(kMaxMemberBytes);
    std::int64_t read = 0;
    if (wanted && lib.entry_is_encrypted(entry)) {
      place->encrypted = true;
    } else if (wanted && readMember(lib, a, text, read, block)) {
      unread -= read;
      // What is read only to count its lines counts as passed over.
      passedOver += std::max<std::int64_t>(0, read - static_cast<std::int64_t>(kMaxMemberBytes));
      *wanted = MemberLines::of(text);
    } else if (wanted) {
      if (!unsupportedMethod(lib, a)) return fault(lib, a, members);
      unpackable = "its description is packed in a way this libarchive cannot unpack (" +
                   problemText(lib, a) + ")";
    }
    if (unread > 0 && skippingUnpacks(lib, a)) passedOver += unread;
    if (passedOver > kMaxPassedOverBytes) {
      return Description::none(gaveUpAfterUnpacking());
    }
  }
  const std::string missing = missingEnd(lib, a, beforeEnd, size, head);
  if (!missing.empty()) return Description::damagedFile(missing);
  // Where every member lies in one folder, none lies at the top level.
  Description read =
      folders.holds() ? inFolder.description(unpackable) : top.description(unpackable);
  read.whole = true;
  return read;
}

// An archive file as libarchive's callbacks read it. They run inside the C
// library, so nothing they do may throw; a failed read or seek shows in
// the file's failed() afterwards.
struct Source {
  QuietFile& file;
  std::vector<char> block;
};

la_ssize_t readBlock(struct archive*, void* data, const void** buffer) noexcept {
  Source& source = *static_cast<Source*>(data);
  const long got = source.file.readSome(source.block.data(), source.block.size());
  if (got < 0) return ARCHIVE_FATAL;
  *buffer = source.block.data();
  return got;
}

la_int64_t seekTo(struct archive*, void* data, la_int64_t offset, int whence) noexcept {
  Source& source = *static_cast<Source*>(data);
  QuietFile::SeekFrom from = QuietFile::SeekFrom::kStart;
  if (whence == SEEK_CUR) from = QuietFile::SeekFrom::kCurrent;
  if (whence == SEEK_END) from = QuietFile::SeekFrom::kEnd;
  const std::int64_t at = source.file.seek(offset, from);
  return at < 0 ? ARCHIVE_FATAL : at;
}

// Passing over packed bytes by moving the read position; where that fails,
// libarchive reads them instead.
la_int64_t skipOver(struct archive*, void* data, la_int64_t request) noexcept {
  Source& source = *static_cast<Source*>(data);
  if (request <= 0) return 0;
  return source.file.skip(request) ? request : 0;
}

// The kinds of archive an upload may be, told from its first bytes, so that
// libarchive is asked about the one format the bytes claim (and a text or a
// picture, a normal upload without a description, costs no libarchive at all,
// and needs none).
enum Formats : unsigned {
  kNoFormat = 0,
  kZip = 1 << 0,
  kSevenZip = 1 << 1,
  kRar = 1 << 2,
  kLha = 1 << 3,
  kCab = 1 << 4,
  kIso = 1 << 5,
  kTar = 1 << 6,
  kCompressedTar = 1 << 7,  // tar through any of the compression filters
  kEveryFormat = 0xFF,
};

// The tar header's "ustar" magic.
constexpr std::size_t kTarMagic = 257;

// A compressed upload, told by its first bytes, and the filter that unpacks it.
struct Compression {
  std::string_view magic;
  FilterSupport filter;
  const char* name;
};
using namespace std::string_view_literals;
constexpr Compression kCompressions[] = {
    {"\x1F\x8B"sv, &Libarchive::support_filter_gzip, "gzip"},
    {"\x1F\x9D"sv, &Libarchive::support_filter_compress, "compress"},
    {"BZh"sv, &Libarchive::support_filter_bzip2, "bzip2"},
    {"\xFD\x37zXZ"sv, &Libarchive::support_filter_xz, "xz"},
    {"\x28\xB5\x2F\xFD"sv, &Libarchive::support_filter_zstd, "zstd"},
    {"\x04\x22\x4D\x18"sv, &Libarchive::support_filter_lz4, "lz4"},
    {"LZIP"sv, &Libarchive::support_filter_lzip, "lzip"},
    {"\x5D\x00\x00"sv, &Libarchive::support_filter_lzma, "lzma"},
};

const Compression* compressionOf(std::string_view head) {
  for (const Compression& compression : kCompressions) {
    if (head.starts_with(compression.magic)) return &compression;
  }
  return nullptr;
}

// Whether `head` begins with a tar header whose checksum field holds the sum
// of its bytes (the field itself counted as blanks), as libarchive's tar
// reader checks it, unsigned or signed.
bool hasTarChecksum(std::string_view head) {
  constexpr std::size_t kHeader = 512, kField = 148, kFieldSize = 8;
  if (head.size() < kHeader) return false;
  std::int64_t stated = 0;
  bool digits = false;
  std::size_t at = kField;
  while (at < kField + kFieldSize && head[at] == ' ') ++at;
  for (; at < kField + kFieldSize && head[at] >= '0' && head[at] <= '7'; ++at) {
    stated = stated * 8 + (head[at] - '0');
    digits = true;
  }
  if (!digits) return false;
  std::int64_t unsignedSum = 0, signedSum = 0;
  for (std::size_t i = 0; i < kHeader; ++i) {
    const bool inField = i >= kField && i < kField + kFieldSize;
    const char c = inField ? ' ' : head[i];
    unsignedSum += static_cast<unsigned char>(c);
    signedSum += static_cast<signed char>(c);
  }
  return stated == unsignedSum || stated == signedSum;
}

unsigned formatsOf(std::string_view head) {
  const auto at = [&head](std::size_t offset, std::string_view magic) {
    return head.size() >= offset + magic.size() && head.substr(offset, magic.size()) == magic;
  };
  // An empty ZIP is its end record alone: nothing in it to describe.
  if (at(0, "PK\x05\x06")) return kNoFormat;
  if (at(0, "PK\x03\x04") || at(0, "PK\x07\x08")) return kZip;
  // A program may carry an archive behind it (a self-extracting upload).
  if (at(0, "MZ")) return kEveryFormat;
  if (at(0, "7z\xBC\xAF\x27\x1C")) return kSevenZip;
  if (at(0, "Rar!\x1A\x07")) return kRar;
  if (at(0, "MSCF")) return kCab;
  if (at(2, "-lh") || at(2, "-lz")) return kLha;
  if (compressionOf(head) != nullptr) return kCompressedTar;
  if (at(kIsoIdentifier, "CD001")) return kIso;
  if (at(kTarMagic, "ustar")) return kTar;
  // An old tar has no magic: only the checksum of its first header tells it.
  return hasTarChecksum(head) ? kTar : kNoFormat;
}

// Formats whose magic stands at the very start: bytes that claim one of them
// and that libarchive does not make out are such an archive, damaged or cut
// short, rather than a plain file that happens to begin so.
constexpr unsigned kClaimedByMagic = kZip | kSevenZip | kRar | kCab;

// readWith for `formats`, what `head` claims.
Description readArchiveWith(std::string_view head, std::int64_t size, ByteSource& file,
                            unsigned formats, LibraryLoader library,
                            const std::function<int(const Libarchive&, struct archive*)>& open) {
  if (formats == kNoFormat) {
    const ArchiveKind* kind = kindWithoutReader(head);
    return kind != nullptr ? Description::none(noReaderFor(*kind)) : Description::none();
  }
  const LoadedLibarchive& loaded = library();
  if (!loaded.ok) return Description::passing(loaded.failure);
  const Libarchive& lib = loaded.functions;
  if (formats == kCompressedTar) {
    // No library that lacks the filter would read it: like an archive of a
    // kind libarchive does not read, it is a file without a description.
    const Compression& compression = *compressionOf(head);
    if (lib.*compression.filter == nullptr) {
      return Description::none(std::string(compression.name) +
                               " data, which this libarchive cannot unpack");
    }
  }
  ArchivePointer a(lib.read_new(), ArchiveCloser{&lib});
  if (a == nullptr) return Description::passing("out of memory");
  // The formats an upload comes in, and no others: "raw" and "empty" would take
  // any file as an archive, and mtree would read the files it names. A ZIP is
  // read through its central directory only, so that one cut short is never
  // taken for whole.
  if (formats & kZip) lib.support_format_zip_seekable(a.get());
  if (formats & kSevenZip) lib.support_format_7zip(a.get());
  if (formats & kRar) {
    lib.support_format_rar(a.get());
    lib.support_format_rar5(a.get());
  }
  if (formats & kLha) lib.support_format_lha(a.get());
  if (formats & kCab) lib.support_format_cab(a.get());
  if (formats & kIso) lib.support_format_iso9660(a.get());
  if (formats & (kTar | kCompressedTar)) lib.support_format_tar(a.get());
  if (formats & kCompressedTar) {
    for (const FilterSupport filter : kFilterSupports) {
      if (lib.*filter != nullptr) (lib.*filter)(a.get());
    }
    // A tar is read on past its end blocks to the end of the compressed
    // stream, which alone shows that the stream arrived whole: cut short
    // behind the tar's end, it would read like a whole one.
    if (formats == kCompressedTar) {
      lib.set_format_option(a.get(), "tar", "read_concatenated_archives", "1");
    }
  }
  if (open(lib, a.get()) < ARCHIVE_WARN) {
    if (lib.error_number(a.get()) == kUnrecognisedFormat) {
      // A text or a picture is a normal upload that simply has no description.
      if (formats == kEveryFormat) return readBehindProgram(file);
      if ((formats & kClaimedByMagic) == 0) return Description::none();
      return Description::damagedFile("damaged or cut short (no whole archive found)");
    }
    return fault(lib, a.get(), 0);
  }
  return search(lib, a.get(), size, head);
}

// Asks libarchive about the formats that `head`, the first bytes of the file
// that `file` reads, claims. A program is a program whatever it carries: an
// archive read to its end behind it shows nothing of the program's own end.
Description readWith(std::string_view head, std::int64_t size, ByteSource& file,
                     LibraryLoader library,
                     const std::function<int(const Libarchive&, struct archive*)>& open) {
  const unsigned formats = formatsOf(head);
  if (formats == kEveryFormat) {
    Description description = readArchiveWith(head, size, file, formats, library, open);
    description.whole = false;
    return description;
  }
  return readArchiveWith(head, size, file, formats, library, open);
}

// The description of the regular file open as `file`, `before` as it was
// listed.
Description readOpenFile(QuietFile& file, const FileStatus& before, LibraryLoader library) {
  if (before.size <= kWholeFile) {
    // A small upload (nearly all are) is read whole in a call or two, and
    // libarchive then seeks in memory rather than through the system.
    const FileRead whole = file.readUpTo(static_cast<std::size_t>(before.size));
    if (!whole.problem.empty()) return Description::unreadableFile(whole.problem);
    if (whole.bytes.size() != static_cast<std::size_t>(before.size)) {
      return Description::passing(kChangedWhileRead);
    }
    return readArchiveDescriptionFrom(whole.bytes, library);
  }
  const FileRead head = file.readUpTo(kHeadBytes);
  if (!head.problem.empty()) return Description::unreadableFile(head.problem);
  if (startsAsArj(head.bytes)) {
    FileSource source(file);
    return readArjDescription(source);
  }
  if (file.seek(0, QuietFile::SeekFrom::kStart) != 0) {
    return Description::unreadableFile(file.problem());
  }
  Source source{file, std::vector<char>(kBlockSize)};
  FileSource bytes(file);
  Description description = readWith(head.bytes, before.size, bytes, library,
                                     [&source](const Libarchive& lib, struct archive* a) {
                                       lib.set_read_callback(a, readBlock);
                                       lib.set_seek_callback(a, seekTo);
                                       lib.set_skip_callback(a, skipOver);
                                       lib.set_callback_data(a, &source);
                                       return lib.open1(a);
                                     });
  // The system's words say more than libarchive's about a read it refused.
  if (file.failed()) return Description::unreadableFile(file.problem());
  return description;
}

}  // namespace

Description Description::found(std::vector<std::string> lines, std::size_t linesPastBound) {
  return {Kind::kLines, std::move(lines), {}, false, false, false, linesPastBound};
}

Description Description::unreadableFile(std::string why) {
  const bool unreadable = why != kChangedWhileRead;
  return {Kind::kPassing, {}, std::move(why), false, false, unreadable, 0};
}

Description Description::none(std::string why) {
  return {Kind::kNone, {}, std::move(why), false, false};
}

Description Description::passing(std::string why) {
  return {Kind::kPassing, {}, std::move(why), false, false};
}

Description Description::damagedFile(std::string why) {
  return {Kind::kPassing, {}, std::move(why), false, true};
}

Description readArchiveDescription(const QuietFiles& files, const std::string& path,
                                   const FileStatus& listed, LibraryLoader library) {
  QuietFile file = files.open(path);
  if (!file.isOpen()) return Description::unreadableFile(file.problem());
  Description description = readOpenFile(file, listed, library);
  // Nothing to check after a passing fault: it is tried again anyway.
  if (description.kind != Description::Kind::kPassing) {
    const std::string changed = file.changedSince(listed);
    if (!changed.empty()) description = Description::unreadableFile(changed);
  }
  return description;
}

Description readArchiveDescriptionFrom(std::string_view bytes, LibraryLoader library) {
  MemorySource source(bytes);
  if (startsAsArj(bytes)) return readArjDescription(source);
  return readWith(bytes, static_cast<std::int64_t>(bytes.size()), source, library,
                  [bytes](const Libarchive& lib, struct archive* a) {
                    return lib.open_memory(a, bytes.data(), bytes.size());
                  });
}

}  // namespace tavlorn
