// The file layer's only way to the operating system: one virtual call per
// system call, so that tests can put an implementation in its place that
// makes any chosen call fail. The types are the system's own nowhere, so a
// second system can implement the same calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlorn {

enum class FileKind { kRegular, kDirectory, kSymbolicLink, kOther };

// What the system says of a file.
struct FileStatus {
  FileKind kind = FileKind::kOther;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch
  // When the file came to be as it is where it is, nanoseconds since the
  // epoch: its status change (POSIX ctime, NTFS's change time: set by the
  // move or copy that brought it, never by a tool that dates it); where the
  // file system keeps none, its creation.
  std::int64_t arrived = 0;
  std::uint64_t device = 0;
  std::uint64_t identity = 0;  // the inode number or the system's equivalent
};

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;  // a real directory, not a link to one
  // The system's name has no form in the program's bytes, so `name` (with
  // "?" for what it lacks) opens nothing: on Windows, a long name that the
  // code page of the names cannot hold, on a volume that keeps no short name
  // for it.
  bool unspellable = false;
  // The listing itself says that it is a regular file, not a link: where it
  // does not say (a link, a system that does not tell), only a status call can.
  bool isRegular = false;
  // The system's name has no form in the program's bytes either, and `name`
  // is the short form the volume keeps of it: it opens the file, but a
  // catalogue that means the long name does not find it by this one.
  bool shortForm = false;
};

// Whether `entry.name` is not the name the system holds, only what the
// program's bytes can spell of it: a look-up of the real name misses it.
inline bool spelledWithLoss(const DirectoryEntry& entry) {
  return entry.unspellable || entry.shortForm;
}

// Every call returns 0 (or a handle, or a byte count) on success and -1 on
// failure with errno set to the POSIX number of the error, whatever the
// system; reason() gives the system's own words for it. Handles are small
// non-negative numbers.
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  virtual int openForReading(const std::string& path);
  // Creates the file or empties it; what the umask leaves of 0666 applies
  // until copyAccess.
  virtual int createForWriting(const std::string& path);
  // A handle to a directory, to lock it or to make its entries durable.
  virtual int openDirectory(const std::string& path);
  virtual long read(int handle, void* buffer, std::size_t size);
  virtual long write(int handle, const void* buffer, std::size_t size);
  enum class SeekFrom { kStart, kCurrent, kEnd };
  // Moves the read position; returns the new position from the start.
  virtual std::int64_t seek(int handle, std::int64_t offset, SeekFrom from);
  // Waits until what was written (or, for a directory, its entries) is on
  // the disk. A directory that cannot be synced gives EINVAL or EROFS.
  virtual int sync(int handle);
  virtual int close(int handle);
  // Of the file a link points to, or with `follow` false of the link itself.
  virtual int status(const std::string& path, FileStatus& status, bool follow = true);
  virtual int statusOf(int handle, FileStatus& status);
  // With `noReplace` an existing target fails with EEXIST.
  virtual int rename(const std::string& from, const std::string& to, bool noReplace);
  virtual int link(const std::string& from, const std::string& to);
  virtual int remove(const std::string& path);
  // Whether `path` is a directory that may be entered; the process's own
  // current directory is never changed (the file layer keeps its own).
  virtual int checkDirectory(const std::string& path);
  // The entries without "." and "..", in no particular order.
  virtual int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);
  // Gives the file open as `handle` the permission bits of the file at
  // `model`, and its owner and group as far as the system lets this user.
  virtual int copyAccess(int handle, const std::string& model);
  // Takes an advisory lock without waiting; held elsewhere: EWOULDBLOCK.
  virtual int lock(int handle, bool exclusive);
  // The absolute path with every symbolic link resolved.
  virtual int resolveLinks(const std::string& path, std::string& resolved);
  // The last part of `path`, an existing entry, spelt as its directory holds
  // it: a system that ignores letter case finds "files.bbs" as FILES.BBS.
  virtual int spelling(const std::string& path, std::string& name);
  // The system's words for `error`, as this object last reported it.
  virtual std::string reason(int error);
  // The time of day: nanoseconds since the epoch, as the file times count.
  virtual std::int64_t clock();

  // From now on names are the catalogues' bytes in code page `number` (0:
  // the system's OEM code page): on Windows, whose names are not bytes, every
  // name the calls take or give is converted through it. Returns `path`,
  // spelt in the OEM code page (the process's current directory as the
  // program found it), as `number` spells it, or empty where it cannot. On
  // POSIX names are bytes, and `path` comes back as it is.
  std::string convertNamesThrough(int number, const std::string& path);
  // From now on the names below `directory` (spelt in the code page of
  // convertNamesThrough) are in code page `number` instead: an area with a
  // code page of its own (--codepage=GLOB=N). An empty `directory` ends it.
  void convertAreaNamesThrough(const std::string& directory, int number);
  // The number of the code page that the names in `directory` convert
  // through (the system's OEM code page by its own number); 0 where names
  // are bytes and never lose anything (POSIX).
  virtual int codePageOfNames(const std::string& directory);

  static SystemCalls& real();

  // The code pages that names convert through where they are not bytes.
  struct NameCodePages {
    int run = 0;       // 0: the system's OEM code page
    std::string area;  // spelt in the run's code page; empty: none
    int areaCodePage = 0;
  };

 private:
  NameCodePages names_;
};

}  // namespace tavlorn
