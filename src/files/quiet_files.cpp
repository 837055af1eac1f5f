#include "files/quiet_files.h"

#include <algorithm>
#include <cerrno>

#include "basic/crc32.h"

namespace tavlorn {
namespace {

// The read size for checksumming: a common upload is read in one call.
constexpr std::size_t kChecksumBlock = 1024 * 1024;

// The first room for a file read whole: a .TIC file whole, a DESCRIPT.ION of
// a few hundred lines; a larger one takes reads of growing size.
constexpr std::size_t kFirstRoom = 16 * 1024;

}  // namespace

FileRead QuietFiles::readFile(const std::string& path, std::size_t limit) const {
  QuietFile file = open(path);
  if (!file.isOpen()) return {{}, file.problem()};
  return file.readUpTo(limit + 1, kFirstRoom);
}

FileRead QuietFiles::readListedFile(const std::string& path, const DirectoryEntry& entry,
                                    std::size_t limit) const {
  if (!entry.isRegular) {
    FileStatus status;
    if (os_.status(path, status) != 0) {
      if (errno == ENOENT) return {};
      return {{}, os_.reason(errno)};
    }
    if (status.kind != FileKind::kRegular) return {};
  }
  return readFile(path, limit);
}

std::string QuietFiles::status(const std::string& path, FileStatus& status) const {
  if (os_.status(path, status) != 0) return os_.reason(errno);
  return {};
}

Checksum QuietFiles::checksum(const std::string& path, const FileStatus& listed) const {
  Checksum checksum;
  QuietFile file = open(path);
  if (!file.isOpen()) {
    checksum.problem = file.problem();
    return checksum;
  }
  // Exactly the bytes listed: a file that grew meanwhile has another size
  // afterwards, one that shrank ends early.
  const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(listed.size, 0));
  std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(size, kChecksumBlock)), '\0');
  for (std::uint64_t done = 0; done < size;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, block.size()));
    const long got = file.read(block.data(), want);
    if (got < 0) {
      checksum.problem = file.problem();
      return checksum;
    }
    checksum.crc =
        crc32(checksum.crc, std::string_view(block.data(), static_cast<std::size_t>(got)));
    done += static_cast<std::uint64_t>(got);
    if (static_cast<std::size_t>(got) < want) {
      checksum.problem = kChangedWhileRead;
      return checksum;
    }
  }
  checksum.problem = file.changedSince(listed);
  return checksum;
}

Listing QuietFiles::list(const std::string& directory) const {
  Listing listing;
  if (os_.listDirectory(directory, listing.entries) != 0) {
    listing.problem = os_.reason(errno);
    listing.entries.clear();
  }
  return listing;
}

}  // namespace tavlorn
