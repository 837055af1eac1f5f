// The system calls on Windows, through the wide-character Win32 API. Paths
// are the program's bytes in the OEM code page. Handles are C runtime
// descriptors around the Win32 handles (_open_osfhandle): small numbers as
// the interface promises, and close() frees both at once.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/oem_text_windows.h"
#include "platform/system_calls.h"

namespace tavlorn {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Longer paths take the "\\?\" form, which lifts the limit of MAX_PATH.
constexpr std::size_t kLongPath = 240;
// 100 ns steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochInFileTime = 116444736000000000;

// The Windows error behind the last failure, so that reason() can give the
// system's words for it rather than the C runtime's for the errno.
struct LastFailure {
  int error = 0;
  DWORD code = 0;
};

LastFailure& lastFailure() {
  static LastFailure failure;
  return failure;
}

// The named objects that hold each descriptor's directory lock (see lock()).
std::map<int, std::vector<HANDLE>>& heldLocks() {
  static std::map<int, std::vector<HANDLE>> locks;
  return locks;
}

// Newer than mingw-w64's headers.
constexpr DWORD kDiskQuotaExceeded = 1295;

struct ErrorRow {
  DWORD code;
  int error;
};

// clang-format off
constexpr ErrorRow kErrors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},       {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},        {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},         {ERROR_INVALID_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},         {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_ACCESS_DENIED, EACCES},        {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_SHARING_VIOLATION, EWOULDBLOCK}, {ERROR_LOCK_VIOLATION, EWOULDBLOCK},
    {ERROR_DISK_FULL, ENOSPC},            {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {kDiskQuotaExceeded, EDQUOT},         {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_FILE_EXISTS, EEXIST},          {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_WRITE_PROTECT, EROFS},         {ERROR_INVALID_FUNCTION, EOPNOTSUPP},
    {ERROR_NOT_SUPPORTED, EOPNOTSUPP},    {ERROR_TOO_MANY_LINKS, EMLINK},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},  {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},          {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},     {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_BUFFER_OVERFLOW, ENAMETOOLONG}, {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_INVALID_PARAMETER, EINVAL},    {ERROR_CALL_NOT_IMPLEMENTED, ENOSYS},
    {ERROR_NEGATIVE_SEEK, EINVAL},        {ERROR_SEEK_ON_DEVICE, ESPIPE},
};
// clang-format on

int errorFor(DWORD code) {
  for (const ErrorRow& row : kErrors) {
    if (row.code == code) return row.error;
  }
  // The disk or the network failed: not ready, CRC, sector not found, ...
  return EIO;
}

int failWith(DWORD code, int error) {
  lastFailure() = {error, code};
  errno = error;
  return -1;
}

int failWith(DWORD code) {
  return failWith(code, errorFor(code));
}

// A failure the program names itself, without a Windows error behind it.
int failPosix(int error) {
  return failWith(0, error);
}

using NameCodePages = SystemCalls::NameCodePages;

// The code page of the names, CP_OEMCP for the system's.
unsigned codePageOf(int number) {
  return number == 0 ? CP_OEMCP : static_cast<unsigned>(number);
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Whether `path` lies below the area of `names`, or is its directory itself
// (`orIt`).
bool inArea(std::string_view path, const NameCodePages& names, bool orIt) {
  const std::string& area = names.area;
  if (area.empty() || !path.starts_with(area)) return false;
  if (path.size() == area.size()) return orIt;
  return isSeparator(path[area.size()]) || isSeparator(area.back());
}

// The code page of the names that the directory `path` holds.
unsigned codePageOfNamesIn(std::string_view path, const NameCodePages& names) {
  return codePageOf(inArea(path, names, true) ? names.areaCodePage : names.run);
}

// The code page of the last part of `path`, a name in the directory before it.
unsigned codePageOfName(std::string_view path, const NameCodePages& names) {
  return codePageOf(inArea(path, names, false) ? names.areaCodePage : names.run);
}

// `path` as UTF-16: the area's directory in the run's code page and what
// lies below it in the area's, everything else in the run's.
std::wstring wideOf(const std::string& path, const NameCodePages& names) {
  if (!inArea(path, names, false)) return wideFrom(codePageOf(names.run), path);
  const std::size_t area = names.area.size();
  return wideFrom(codePageOf(names.run), std::string_view(path).substr(0, area)) +
         wideFrom(codePageOf(names.areaCodePage), std::string_view(path).substr(area));
}

// The bytes of `wide`, a whole path the system gave: its part below the
// area's directory in the area's code page, the rest in the run's.
std::string pathBytes(std::wstring_view wide, const NameCodePages& names) {
  const unsigned run = codePageOf(names.run);
  if (!names.area.empty()) {
    std::wstring area = wideFrom(run, names.area);
    for (wchar_t& c : area) {
      if (c == L'/') c = L'\\';
    }
    const bool below = wide.size() > area.size() && !area.empty() &&
                       ::_wcsnicmp(wide.data(), area.data(), area.size()) == 0 &&
                       (wide[area.size()] == L'\\' || area.back() == L'\\');
    if (below) {
      return names.area + bytesFromWide(codePageOf(names.areaCodePage), wide.substr(area.size()));
    }
  }
  return bytesFromWide(run, wide);
}

std::wstring widePath(const std::string& path, const NameCodePages& names) {
  std::wstring wide = wideOf(path, names);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (wide.size() < kLongPath || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  if (wide.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + wide.substr(2);
  if (wide.size() >= 3 && wide[1] == L':') return L"\\\\?\\" + wide;
  return wide;
}

DWORD attributesOf(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str());
}

bool isDirectoryAttribute(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows says "path not found" both when a directory on the way is missing
// and when one is a file; POSIX tells the two apart (ENOENT, ENOTDIR), and
// the name lookup depends on it.
int failMissing(const std::wstring& path, DWORD code) {
  if (code != ERROR_PATH_NOT_FOUND) return failWith(code);
  std::wstring prefix = path;
  for (;;) {
    const std::size_t separator = prefix.find_last_of(L'\\');
    if (separator == std::wstring::npos || separator == 0) break;
    prefix.resize(separator);
    const DWORD attributes = attributesOf(prefix);
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    return isDirectoryAttribute(attributes) ? failWith(code, ENOENT) : failWith(code, ENOTDIR);
  }
  return failWith(code, ENOENT);
}

// A search of a directory, ended however the listing is left (a
// std::bad_alloc while the entries are collected, say).
struct SearchCloser {
  void operator()(HANDLE search) const { ::FindClose(search); }
};

HANDLE osHandle(int handle) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the C runtime hands a HANDLE out as an intptr_t
  return reinterpret_cast<HANDLE>(::_get_osfhandle(handle));
}

int descriptorFor(HANDLE handle, int flags) {
  const int descriptor =
      ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY | _O_NOINHERIT);
  if (descriptor < 0) {
    ::CloseHandle(handle);
    return failPosix(EMFILE);
  }
  return descriptor;
}

std::int64_t joined(DWORD high, DWORD low) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

FileStatus statusFrom(const BY_HANDLE_FILE_INFORMATION& info, bool reparseIsLink) {
  FileStatus status;
  const DWORD attributes = info.dwFileAttributes;
  if (reparseIsLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    status.kind = FileKind::kSymbolicLink;
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status.kind = FileKind::kDirectory;
  } else if ((attributes & FILE_ATTRIBUTE_DEVICE) == 0) {
    status.kind = FileKind::kRegular;
  }
  status.size = joined(info.nFileSizeHigh, info.nFileSizeLow);
  const std::int64_t written =
      joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
  status.modified = (written - kEpochInFileTime) * 100;
  const std::int64_t created =
      joined(info.ftCreationTime.dwHighDateTime, info.ftCreationTime.dwLowDateTime);
  status.arrived = (created - kEpochInFileTime) * 100;
  status.device = info.dwVolumeSerialNumber;
  status.identity = static_cast<std::uint64_t>(joined(info.nFileIndexHigh, info.nFileIndexLow));
  return status;
}

// Without a handle (the file is open without sharing, say) the directory
// entry still tells kind, size and time; the identity stays unknown.
int statusFromEntry(const std::wstring& path, FileStatus& status, bool follow) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return failMissing(path, ::GetLastError());
  }
  BY_HANDLE_FILE_INFORMATION info{};
  info.dwFileAttributes = data.dwFileAttributes;
  info.ftLastWriteTime = data.ftLastWriteTime;
  info.ftCreationTime = data.ftCreationTime;
  info.nFileSizeHigh = data.nFileSizeHigh;
  info.nFileSizeLow = data.nFileSizeLow;
  status = statusFrom(info, !follow);
  return 0;
}

// POSIX lets a name be replaced or removed whatever the file's own mode
// says (that is the directory's business); Windows refuses it for a
// read-only file. The attribute is taken off to do as POSIX does.
template <typename Call>
BOOL evenIfReadOnly(const std::wstring& path, Call call) {
  if (call()) return TRUE;
  const DWORD error = ::GetLastError();
  const DWORD attributes = attributesOf(path);
  if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
      !::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
    ::SetLastError(error);
    return FALSE;
  }
  if (call()) return TRUE;
  const DWORD again = ::GetLastError();
  ::SetFileAttributesW(path.c_str(), attributes);
  ::SetLastError(again);
  return FALSE;
}

std::wstring hex(std::uint64_t value) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text(16, L'0');
  for (int i = 15; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return text;
}

bool objectExists(const std::wstring& name) {
  const HANDLE object = ::OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
  if (object == nullptr) return false;
  ::CloseHandle(object);
  return true;
}

// The holder of a lock on the directory `info` is the holder of a named event
// ("...-exclusive" or "...-shared"); the event goes when its last handle is
// closed, also when a process ends without closing it.
int claimLock(int handle, const std::wstring& prefix, bool exclusive) {
  const std::wstring exclusiveName = prefix + L"-exclusive";
  const std::wstring sharedName = prefix + L"-shared";
  if (objectExists(exclusiveName) || (exclusive && objectExists(sharedName))) {
    return failWith(ERROR_SHARING_VIOLATION);
  }
  const HANDLE mark =
      ::CreateEventW(nullptr, TRUE, FALSE, (exclusive ? exclusiveName : sharedName).c_str());
  if (mark == nullptr) return failWith(::GetLastError());
  heldLocks()[handle].push_back(mark);
  return 0;
}

// POSIX replaces a name whose file is open and leaves the open file readable;
// Windows refuses to replace a file that is open, even one opened with
// FILE_SHARE_DELETE as this layer opens every file. Such a file can be
// renamed, though: it is moved aside under a name of its own, `source` takes
// its name, and it is deleted (it goes when its last handle is closed). For
// that moment `target` names no file; the caller that holds the old file open
// (the catalogue's switch-over where links are refused) has its backup whole
// on the disk before.
bool replaceOpenFile(const std::wstring& source, const std::wstring& target) {
  const std::wstring aside = target + L".~" + hex(::GetCurrentProcessId()).substr(8);
  if (!::MoveFileExW(target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return false;
  if (!::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD code = ::GetLastError();
    ::MoveFileExW(aside.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    ::SetLastError(code);
    return false;
  }
  evenIfReadOnly(aside, [&] { return ::DeleteFileW(aside.c_str()); });
  return true;
}

}  // namespace

int SystemCalls::openForReading(const std::string& path) {
  const std::wstring wide = widePath(path, names_);
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_ACCESS_DENIED && isDirectoryAttribute(attributesOf(wide))) {
      return failPosix(EISDIR);
    }
    return failMissing(wide, code);
  }
  return descriptorFor(file, _O_RDONLY);
}

int SystemCalls::createForWriting(const std::string& path) {
  const std::wstring wide = widePath(path, names_);
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_ACCESS_DENIED && isDirectoryAttribute(attributesOf(wide))) {
      return failPosix(EISDIR);
    }
    return failMissing(wide, code);
  }
  return descriptorFor(file, _O_WRONLY);
}

int SystemCalls::openDirectory(const std::string& path) {
  const std::wstring wide = widePath(path, names_);
  // Attributes only: a handle without data access takes part in no sharing
  // check, so it neither blocks nor is blocked by another program's handle.
  const HANDLE directory =
      ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return failMissing(wide, ::GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(directory, &info)) {
    const DWORD code = ::GetLastError();
    ::CloseHandle(directory);
    return failWith(code);
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::CloseHandle(directory);
    return failPosix(ENOTDIR);
  }
  return descriptorFor(directory, _O_RDONLY);
}

long SystemCalls::read(int handle, void* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(osHandle(handle), buffer, wanted, &got, nullptr)) {
    const DWORD code = ::GetLastError();
    // The writer of a pipe has gone: the end of the input, as on POSIX.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return 0;
    return failWith(code);
  }
  return static_cast<long>(got);
}

std::int64_t SystemCalls::seek(int handle, std::int64_t offset, SeekFrom from) {
  const HANDLE file = osHandle(handle);
  // SetFilePointerEx "succeeds" on a pipe or a console and means nothing
  // there; lseek refuses them.
  const DWORD type = ::GetFileType(file);
  if (type != FILE_TYPE_DISK) {
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR)
      return failWith(::GetLastError());
    return failPosix(ESPIPE);
  }
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  DWORD method = FILE_BEGIN;
  if (from == SeekFrom::kCurrent) method = FILE_CURRENT;
  if (from == SeekFrom::kEnd) method = FILE_END;
  if (!::SetFilePointerEx(file, distance, &position, method)) {
    return failWith(::GetLastError());
  }
  return position.QuadPart;
}

long SystemCalls::write(int handle, const void* buffer, std::size_t size) {
  DWORD wrote = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::WriteFile(osHandle(handle), buffer, wanted, &wrote, nullptr)) {
    return failWith(::GetLastError());
  }
  return static_cast<long>(wrote);
}

int SystemCalls::sync(int handle) {
  const HANDLE file = osHandle(handle);
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) return failWith(::GetLastError());
  // A directory's entries need no flush of their own here: the switch-over's
  // rename is made with MOVEFILE_WRITE_THROUGH, which returns once the rename
  // (and, the file system's log being sequential, every change to the
  // directory before it) is on the disk. Windows has no flush of a directory
  // for a handle without write access to it.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return 0;
  if (!::FlushFileBuffers(file)) return failWith(::GetLastError());
  return 0;
}

int SystemCalls::close(int handle) {
  auto& locks = heldLocks();
  if (auto held = locks.find(handle); held != locks.end()) {
    for (HANDLE mark : held->second) ::CloseHandle(mark);
    locks.erase(held);
  }
  if (::_close(handle) != 0) return failPosix(errno);
  return 0;
}

int SystemCalls::status(const std::string& path, FileStatus& status, bool follow) {
  const std::wstring wide = widePath(path, names_);
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  const HANDLE file = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED) {
      return statusFromEntry(wide, status, follow);
    }
    return failMissing(wide, code);
  }
  // Through the file rather than its directory entry: the entry of one of
  // several hard links may show a size and time from before the last write.
  BY_HANDLE_FILE_INFORMATION info;
  const BOOL known = ::GetFileInformationByHandle(file, &info);
  const DWORD code = ::GetLastError();
  // NTFS keeps a time of change as POSIX does (a move or copy into the
  // directory sets it); where the file system keeps none, the creation.
  FILE_BASIC_INFO basic{};
  const BOOL changed =
      known && ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
  ::CloseHandle(file);
  if (!known) return failWith(code);
  status = statusFrom(info, !follow);
  if (changed && basic.ChangeTime.QuadPart > 0) {
    status.arrived = (basic.ChangeTime.QuadPart - kEpochInFileTime) * 100;
  }
  return 0;
}

int SystemCalls::statusOf(int handle, FileStatus& status) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(osHandle(handle), &info)) return failWith(::GetLastError());
  status = statusFrom(info, false);
  return 0;
}

int SystemCalls::rename(const std::string& from, const std::string& to, bool noReplace) {
  const std::wstring source = widePath(from, names_);
  const std::wstring target = widePath(to, names_);
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (noReplace ? 0 : MOVEFILE_REPLACE_EXISTING);
  const auto move = [&] { return ::MoveFileExW(source.c_str(), target.c_str(), flags); };
  if (noReplace ? move() : evenIfReadOnly(target, move)) return 0;
  const DWORD code = ::GetLastError();
  if (!noReplace && code == ERROR_ACCESS_DENIED && replaceOpenFile(source, target)) return 0;
  return failMissing(source, code);
}

int SystemCalls::link(const std::string& from, const std::string& to) {
  const std::wstring existing = widePath(from, names_);
  if (!::CreateHardLinkW(widePath(to, names_).c_str(), existing.c_str(), nullptr)) {
    return failMissing(existing, ::GetLastError());
  }
  return 0;
}

int SystemCalls::remove(const std::string& path) {
  const std::wstring wide = widePath(path, names_);
  if (!evenIfReadOnly(wide, [&] { return ::DeleteFileW(wide.c_str()); })) {
    return failMissing(wide, ::GetLastError());
  }
  return 0;
}

int SystemCalls::checkDirectory(const std::string& path) {
  const std::wstring wide = widePath(path, names_);
  const DWORD attributes = attributesOf(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) return failMissing(wide, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return failPosix(ENOTDIR);
  return 0;
}

int SystemCalls::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  std::wstring pattern = widePath(path, names_);
  if (!pattern.empty() && pattern.back() != L'\\') pattern.push_back(L'\\');
  pattern.push_back(L'*');
  WIN32_FIND_DATAW data;
  const HANDLE found =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
  if (found == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // Nothing matched: the root of an empty drive, which has no "." either.
    if (code == ERROR_FILE_NOT_FOUND &&
        isDirectoryAttribute(attributesOf(widePath(path, names_)))) {
      return 0;
    }
    return failMissing(pattern, code);
  }
  const std::unique_ptr<void, SearchCloser> search(found);
  do {
    const std::wstring_view name(data.cFileName);
    if (name == L"." || name == L"..") continue;
    bool exact = true;
    std::string bytes = bytesFromWide(codePageOfNamesIn(path, names_), name, &exact);
    // A name with a character the code page lacks is shown by its short
    // form, where the volume keeps one, as a DOS program would see it.
    // Without one (short names switched off, as on many NTFS volumes, and
    // on ReFS) the name cannot be spelt at all.
    const bool hasShortName = data.cAlternateFileName[0] != L'\0';
    if (!exact && hasShortName)
      bytes = bytesFromWide(codePageOfNamesIn(path, names_), data.cAlternateFileName);
    const DWORD attributes = data.dwFileAttributes;
    const bool isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                             (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    const bool isRegular = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                          FILE_ATTRIBUTE_DEVICE)) == 0;
    entries.push_back({std::move(bytes), isDirectory, !exact && !hasShortName, isRegular,
                       !exact && hasShortName});
  } while (::FindNextFileW(search.get(), &data));
  const DWORD code = ::GetLastError();
  if (code != ERROR_NO_MORE_FILES) return failWith(code);
  return 0;
}

// Windows has no permission bits, owner and group to copy: a new file takes
// the access list its directory hands down, as the old catalogue did when it
// was made. The read-only attribute is left alone, for it would refuse the
// next run's cleanup of a sorted file left behind. Only the model must be there.
int SystemCalls::copyAccess(int, const std::string& model) {
  const std::wstring wide = widePath(model, names_);
  if (attributesOf(wide) == INVALID_FILE_ATTRIBUTES) return failMissing(wide, ::GetLastError());
  return 0;
}

// Windows keeps no byte-range lock on a directory handle. The lock is a named
// event for the directory's volume and file index instead, seen by every
// process of the machine and given up when its handle is closed; a mutex of
// the same name makes the look for another holder and the claim one step.
int SystemCalls::lock(int handle, bool exclusive) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(osHandle(handle), &info)) return failWith(::GetLastError());
  const std::wstring prefix =
      L"Global\\tavlorn-lock-" + hex(info.dwVolumeSerialNumber) + L"-" +
      hex(static_cast<std::uint64_t>(joined(info.nFileIndexHigh, info.nFileIndexLow)));
  const HANDLE guard = ::CreateMutexW(nullptr, FALSE, (prefix + L"-guard").c_str());
  if (guard == nullptr) return failWith(::GetLastError());
  // Held for the few calls of claimLock only; abandoned by a process that
  // ended meanwhile, it is ours all the same.
  const DWORD waited = ::WaitForSingleObject(guard, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    const DWORD code = ::GetLastError();
    ::CloseHandle(guard);
    return failWith(code);
  }
  const int result = claimLock(handle, prefix, exclusive);
  const LastFailure failure = lastFailure();
  ::ReleaseMutex(guard);
  ::CloseHandle(guard);
  lastFailure() = failure;
  errno = failure.error;
  return result;
}

int SystemCalls::resolveLinks(const std::string& path, std::string& resolved) {
  const std::wstring wide = widePath(path, names_);
  // Made room for before the handle is had: nothing between its open and
  // its close allocates.
  std::wstring final(32768, L'\0');
  const HANDLE file = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failMissing(wide, ::GetLastError());
  const DWORD length =
      ::GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
  const DWORD code = ::GetLastError();
  ::CloseHandle(file);
  if (length == 0 || length >= final.size()) return failWith(code);
  final.resize(length);
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final = L"\\\\" + final.substr(8);
  } else if (final.rfind(L"\\\\?\\", 0) == 0) {
    final = final.substr(4);
  }
  resolved = pathBytes(final, names_);
  return 0;
}

// A search without wildcards finds the one entry, whatever the case it was
// asked in, and tells its name as the directory holds it.
int SystemCalls::spelling(const std::string& path, std::string& name) {
  const std::wstring wide = widePath(path, names_);
  WIN32_FIND_DATAW data;
  const HANDLE search = ::FindFirstFileExW(wide.c_str(), FindExInfoStandard, &data,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return failMissing(wide, ::GetLastError());
  ::FindClose(search);
  bool exact = true;
  name = bytesFromWide(codePageOfName(path, names_), data.cFileName, &exact);
  if (!exact && data.cAlternateFileName[0] != L'\0')
    name = bytesFromWide(codePageOfName(path, names_), data.cAlternateFileName);
  return 0;
}

std::string SystemCalls::reason(int error) {
  const LastFailure& last = lastFailure();
  if (last.code != 0 && last.error == error)
    return windowsMessage(last.code, codePageOf(names_.run));
  return std::strerror(error);
}

std::int64_t SystemCalls::clock() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  return (joined(now.dwHighDateTime, now.dwLowDateTime) - kEpochInFileTime) * 100;
}

std::string SystemCalls::convertNamesThrough(int number, const std::string& path) {
  names_ = {number, {}, 0};
  bool exact = true;
  const std::string spelt = bytesFromWide(codePageOf(number), wideFromOem(path), &exact);
  return exact ? spelt : std::string();
}

void SystemCalls::convertAreaNamesThrough(const std::string& directory, int number) {
  names_.area = number == 0 || number == names_.run ? std::string() : directory;
  names_.areaCodePage = number;
}

int SystemCalls::codePageOfNames(const std::string& directory) {
  const unsigned codePage = codePageOfNamesIn(directory, names_);
  return static_cast<int>(codePage == CP_OEMCP ? ::GetOEMCP() : codePage);
}

SystemCalls& SystemCalls::real() {
  static SystemCalls calls;
  return calls;
}

}  // namespace tavlorn
