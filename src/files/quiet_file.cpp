#include "files/quiet_file.h"

#include <algorithm>
#include <cerrno>

namespace tavlorn {

QuietFile::QuietFile(SystemCalls& os, const std::string& path)
    : os_(os), handle_(os, os.openForReading(path)) {
  if (!handle_.isOpen()) error_ = errno;
}

std::string QuietFile::problem() const {
  return error_ != 0 ? os_.reason(error_) : std::string();
}

long QuietFile::readSome(void* buffer, std::size_t size) noexcept {
  const long got = os_.read(handle_.get(), buffer, size);
  if (got < 0) error_ = errno;
  return got;
}

long QuietFile::read(void* buffer, std::size_t size) noexcept {
  char* const bytes = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < size) {
    const long n = readSome(bytes + got, size - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

FileRead QuietFile::readUpTo(std::size_t most, std::size_t firstRoom) {
  FileRead result;
  std::string& bytes = result.bytes;
  std::size_t held = 0;
  for (std::size_t room = std::min(std::max<std::size_t>(firstRoom, 1), most);;) {
    bytes.resize(room);
    const long got = read(bytes.data() + held, room - held);
    if (got < 0) {
      result.problem = problem();
      bytes.clear();
      return result;
    }
    held += static_cast<std::size_t>(got);
    if (held < room || room == most) break;
    room = room > most / 4 ? most : 4 * room;
  }
  bytes.resize(held);
  return result;
}

std::int64_t QuietFile::seek(std::int64_t offset, SeekFrom from) noexcept {
  const std::int64_t at = os_.seek(handle_.get(), offset, from);
  if (at < 0) error_ = errno;
  return at;
}

bool QuietFile::skip(std::int64_t count) noexcept {
  return os_.seek(handle_.get(), count, SeekFrom::kCurrent) >= 0;
}

bool QuietFile::status(FileStatus& status) {
  if (os_.statusOf(handle_.get(), status) == 0) return true;
  error_ = errno;
  return false;
}

std::string QuietFile::changedSince(const FileStatus& listed) {
  FileStatus now;
  if (!status(now)) return problem();
  // Where the listing could not tell the file's identity (Windows, for a file
  // open elsewhere without sharing), size and time must do.
  const bool sameFile =
      listed.identity == 0 || (now.identity == listed.identity && now.device == listed.device);
  const bool same = now.kind == FileKind::kRegular && now.size == listed.size &&
                    now.modified == listed.modified && sameFile;
  return same ? std::string() : kChangedWhileRead;
}

bool QuietFile::close() {
  if (handle_.close() == 0) return true;
  error_ = errno;
  return false;
}

}  // namespace tavlorn
