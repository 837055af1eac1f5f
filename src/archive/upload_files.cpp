#include "archive/upload_files.h"

#include <algorithm>
#include <cerrno>

#include "basic/crc32.h"
#include "basic/text.h"

namespace tavlorn {
namespace {

// The read size for checksumming: a common upload is read in one call.
constexpr std::size_t kBlockSize = 1024 * 1024;

// The first read of a control file: a .TIC file whole, a DESCRIPT.ION of a
// few hundred lines; a larger one takes reads of growing size.
constexpr std::size_t kFirstControlRead = 16 * 1024;

}  // namespace

std::string changedSinceListed(SystemCalls& os, int handle, const FileStatus& listed) {
  FileStatus now;
  if (os.statusOf(handle, now) != 0) return os.reason(errno);
  // Where the listing could not tell the file's identity (Windows, for a file
  // open elsewhere without sharing), size and time must do.
  const bool sameFile =
      listed.identity == 0 || (now.identity == listed.identity && now.device == listed.device);
  const bool same = now.kind == FileKind::kRegular && now.size == listed.size &&
                    now.modified == listed.modified && sameFile;
  return same ? std::string() : kChangedWhileRead;
}

Checksum checksumOf(SystemCalls& os, const std::string& path, const FileStatus& listed) {
  Checksum checksum;
  const int handle = os.openForReading(path);
  if (handle < 0) {
    checksum.problem = os.reason(errno);
    return checksum;
  }
  // Exactly the bytes listed: a file that grew meanwhile has another size
  // afterwards, one that shrank ends early.
  const auto size = static_cast<std::uint64_t>(std::max<std::int64_t>(listed.size, 0));
  std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(size, kBlockSize)), '\0');
  std::uint64_t done = 0;
  while (done < size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - done, block.size()));
    const long got = readFully(os, handle, block.data(), want);
    if (got < 0) {
      checksum.problem = os.reason(errno);
      break;
    }
    checksum.crc =
        crc32(checksum.crc, std::string_view(block.data(), static_cast<std::size_t>(got)));
    done += static_cast<std::uint64_t>(got);
    if (static_cast<std::size_t>(got) < want) {
      checksum.problem = kChangedWhileRead;
      break;
    }
  }
  if (checksum.problem.empty()) checksum.problem = changedSinceListed(os, handle, listed);
  os.close(handle);
  return checksum;
}

ControlFile readControlFile(SystemCalls& os, const std::string& path, std::size_t limit) {
  ControlFile file;
  const int handle = os.openForReading(path);
  if (handle < 0) {
    file.problem = os.reason(errno);
    return file;
  }
  const std::size_t most = limit + 1;
  std::string& bytes = file.bytes;
  std::size_t held = 0;
  for (std::size_t size = std::min(kFirstControlRead, most);; size = std::min(4 * size, most)) {
    bytes.resize(size);
    const long got = readFully(os, handle, bytes.data() + held, size - held);
    if (got < 0) {
      file.problem = os.reason(errno);
      bytes.clear();
      break;
    }
    held += static_cast<std::size_t>(got);
    if (held < size || size == most) break;
  }
  bytes.resize(held);
  os.close(handle);
  return file;
}

bool isTicFileName(std::string_view name) {
  return name.size() > 4 && equalIgnoringCase(name.substr(name.size() - 4), ".TIC");
}

ControlFileNames ticFileNamesIn(SystemCalls& os, const std::string& directory) {
  ControlFileNames found;
  std::vector<DirectoryEntry> entries;
  if (os.listDirectory(directory, entries) != 0) {
    found.problem = os.reason(errno);
    return found;
  }
  for (DirectoryEntry& entry : entries) {
    if (!entry.isDirectory && !entry.unspellable && isTicFileName(entry.name)) {
      found.names.push_back(std::move(entry.name));
    }
  }
  std::sort(found.names.begin(), found.names.end(),
            [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; });
  return found;
}

}  // namespace tavlorn
