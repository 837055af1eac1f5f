#include "archive/program_archive.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/arj_reader.h"
#include "archive/description_bounds.h"

namespace tavlorn {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kLocalHeader = "PK\x03\x04"sv;
constexpr std::string_view kCentralHeader = "PK\x01\x02"sv;
constexpr std::string_view kEndRecord = "PK\x05\x06"sv;
// The fixed fields of a local header, before its name and extra field.
constexpr std::size_t kLocalFields = 30;
// Its flag for sizes that follow the packed bytes rather than stand here.
constexpr unsigned kSizesAfterData = 0x08;
constexpr std::size_t kLongestName = 4096;

constexpr char kCutZip[] =
    "damaged or cut short (a ZIP archive behind the program that does not end)";

unsigned twoBytesAt(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
std::uint32_t fourBytesAt(std::string_view bytes, std::size_t at) {
  return twoBytesAt(bytes, at) | std::uint32_t{twoBytesAt(bytes, at + 2)} << 16;
}

// The methods a ZIP member may be packed with (APPNOTE 4.4.5).
bool isZipMethod(unsigned method) {
  switch (method) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
    case 12:
    case 14:
    case 18:
    case 19:
    case 93:
    case 94:
    case 95:
    case 96:
    case 97:
    case 98:
    case 99: return true;
    default: return false;
  }
}

// The local header at the front of `header` (its fixed fields and as much
// of its name as it holds): where the next one begins, counted from this
// one, or 0 when its fields are no member's; `walks` false when its sizes
// stand behind its packed bytes, so that the next cannot be found.
std::uint64_t nextMember(std::string_view header, bool& walks) {
  if (header.size() < kLocalFields || !header.starts_with(kLocalHeader)) return 0;
  const unsigned version = static_cast<unsigned char>(header[4]);
  const std::size_t nameSize = twoBytesAt(header, 26);
  if (version > 63 || !isZipMethod(twoBytesAt(header, 8)) || nameSize == 0 ||
      nameSize > kLongestName || header.size() < kLocalFields + nameSize) {
    return 0;
  }
  for (const char c : header.substr(kLocalFields, nameSize)) {
    if (static_cast<unsigned char>(c) < 32) return 0;
  }
  walks = (twoBytesAt(header, 6) & kSizesAfterData) == 0;
  return kLocalFields + nameSize + twoBytesAt(header, 28) + std::uint64_t{fourBytesAt(header, 18)};
}

// Whether the members of a ZIP archive follow one another from `offset` on
// and the file ends before the archive does: in them, after the last, or
// in its central directory. A first header that is no member's is no ZIP.
// Each header looked at takes one of `budget`, shared by every try.
bool zipEndsShort(ByteSource& source, std::uint64_t offset, int& budget) {
  std::string header(kLocalFields + kLongestName, '\0');
  for (int members = 0; budget > 0; ++members, --budget) {
    const ReadResult got = source.readAt(offset, header);
    const std::string_view read(header.data(), got.bytes);
    if (members > 0 && (read.size() < kLocalHeader.size() || read.starts_with(kCentralHeader) ||
                        read.starts_with(kEndRecord))) {
      return true;
    }
    bool walks = false;
    const std::uint64_t next = nextMember(read, walks);
    if (next == 0) return false;
    // A member whose size only its data descriptor tells: whatever follows, a
    // ZIP begins here, and libarchive found no end of it.
    if (!walks) return true;
    offset += next;
  }
  return false;
}

}  // namespace

Description readBehindProgram(ByteSource& source) {
  std::string head(kProgramSearch, '\0');
  const ReadResult got = source.readAt(0, head);
  if (got.failed) return Description::unreadableFile(source.problem());
  head.resize(got.bytes);
  if (const std::size_t arj = arjArchiveWithin(head); arj != std::string::npos) {
    OffsetSource archive(source, arj);
    Description description = readArjDescription(archive);
    description.whole = false;
    return description;
  }
  // The stub's own code may hold the signature too: each place that holds
  // it is tried, as far as the bound of members goes over them all.
  int budget = kMaxMembers;
  for (std::size_t at = head.find(kLocalHeader); at != std::string::npos && budget > 0;
       at = head.find(kLocalHeader, at + 1)) {
    if (zipEndsShort(source, at, budget)) return Description::damagedFile(kCutZip);
  }
  return Description::none();
}

}  // namespace tavlorn
