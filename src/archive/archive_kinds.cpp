#include "archive/archive_kinds.h"

#include <algorithm>

namespace tavlorn {
namespace {

using namespace std::string_view_literals;

// The kinds read elsewhere are not here: ZIP, RAR 1.5 and later, 7-Zip,
// CAB, LHA, tar and the compressed ones through libarchive, ARJ through our
// own reader. The older or rarer kinds of the DOS years follow; ARC's and
// PAK's first byte is 26 and their second the method of the first member
// (PAK added 10 and 11), HA's fifth the version and method of its first
// member (CPY, ASC, HSC, a folder or a special file). So few bytes let a
// text through ("HAM RADIO" passes HA's), so HA's first member also ends its
// path with a zero byte behind its 17 bytes of sizes, checksum and time (a
// path of at most 255 bytes), and ACE's main header is of type zero.
constexpr ZeroByteIn kHaPathEnd{21, 21 + 256};
constexpr ArchiveKind kKinds[] = {
    {"a PAK archive", {0, "\x1A"sv}, {1, "\x0A"sv, "\xFE"sv}},
    {"an ARC archive", {0, "\x1A"sv}, {1, "\x00"sv, "\xF0"sv}},
    {"a ZOO archive", {20, "\xDC\xA7\xC4\xFD"sv}},
    {"an HA archive", {0, "HA"sv}, {4, "\x00"sv, "\x0C"sv}, kHaPathEnd},
    {"an HA archive", {0, "HA"sv}, {4, "\x0E"sv, "\x0E"sv}, kHaPathEnd},
    {"an SQZ archive", {0, "HLSQZ"sv}},
    {"a HYP archive", {0, "\x1AHP"sv}},
    {"a HYP archive", {0, "\x1AST"sv}},
    {"an ACE archive", {7, "**ACE**"sv}, {4, "\x00"sv}},
    {"a UC2 archive", {0, "UC2\x1A"sv}},
    {"a RAR 1.4 archive", {0, "RE~^"sv}},
};

bool matches(std::string_view head, const MagicBytes& magic) {
  if (magic.offset > head.size() || head.size() - magic.offset < magic.bytes.size()) return false;
  for (std::size_t i = 0; i < magic.bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(head[magic.offset + i]);
    if (!magic.mask.empty()) byte &= static_cast<unsigned char>(magic.mask[i]);
    if (byte != static_cast<unsigned char>(magic.bytes[i])) return false;
  }
  return true;
}

bool holdsZero(std::string_view head, const ZeroByteIn& zero) {
  if (zero.to == 0) return true;
  if (head.size() <= zero.from) return false;
  return head.substr(zero.from, zero.to - zero.from).find('\0') != std::string_view::npos;
}

}  // namespace

const ArchiveKind* kindWithoutReader(std::string_view head) {
  const auto* found =
      std::find_if(std::begin(kKinds), std::end(kKinds), [head](const ArchiveKind& kind) {
        return matches(head, kind.first) && matches(head, kind.second) &&
               holdsZero(head, kind.zero);
      });
  return found == std::end(kKinds) ? nullptr : found;
}

std::string noReaderFor(const ArchiveKind& kind) {
  return std::string(kind.name) + ": tavlorn reads no description from this kind";
}

}  // namespace tavlorn
