#include "primitives/command.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "primitives/failure.h"
#include "primitives/names.h"
#include "primitives/text.h"

namespace tavlorn {

namespace {

constexpr std::size_t kMaxCommandLength = 124;

// "if exist NAME del NAME": a file that is not there is no error, and a
// deletion the system refuses is reported in one line and passed over, as a
// command interpreter would.
void deleteIfExists(Console& console, Files& files, const std::string& name) {
  checkFileName(name, false);
  const ResolvedName resolved = resolveName(files.os(), files.currentDirectory(), name);
  if (!resolved.exists) return;
  struct stat info;
  if (files.os().stat(resolved.path, &info, false) != 0) {
    if (errno == ENOENT) return;
    throw Failure(messageForErrno(errno));
  }
  if (S_ISDIR(info.st_mode)) return;
  if (files.os().unlink(resolved.path) != 0) {
    const std::string reason = std::strerror(errno);
    console.printText("Could not delete " + lastPartOf(resolved.path) + ": " + reason);
    console.printLineEnd();
  }
}

// Appends the matches of `name` in `directory` and below, the directory's own
// first, then its subdirectories in byte order. Links to directories are not
// followed; directories that cannot be read are passed over.
void collectMatches(SystemCalls& os, const std::string& directory, std::string_view name,
                    std::vector<std::string>& found) {
  std::vector<DirectoryEntry> entries;
  if (os.listDirectory(directory, entries) != 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR) return;
    throw Failure(messageForErrno(error));
  }
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return compareText(a.name, b.name) < 0;
  });
  for (const DirectoryEntry& entry : entries) {
    if (!entry.isDirectory && equalIgnoringCase(entry.name, name)) {
      found.push_back(joinPath(directory, entry.name));
    }
  }
  for (const DirectoryEntry& entry : entries) {
    if (entry.isDirectory) collectMatches(os, joinPath(directory, entry.name), name, found);
  }
}

// "dir /B /S NAME >FILE". Unlike a real interpreter, a list that cannot be
// written fails the program instead of leaving a short list behind.
void listTree(Files& files, const std::string& name, const std::string& target) {
  SystemCalls& os = files.os();
  checkFileName(target, false);
  const ResolvedName output = resolveName(os, files.currentDirectory(), target);
  if (!output.directoryFound) throw Failure(Message::kPathNotFound);

  std::vector<std::string> found;
  collectMatches(os, files.currentDirectory(), name, found);
  std::string list;
  for (const std::string& path : found) list.append(path).append("\r\n");

  const int fd = os.open(output.path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) throw Failure(messageForErrno(errno));
  std::size_t done = 0;
  while (done < list.size()) {
    const ssize_t wrote = os.write(fd, list.data() + done, list.size() - done);
    if (wrote < 0) {
      const int error = errno;
      os.close(fd);
      throw Failure(messageForErrno(error));
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (os.close(fd) != 0) throw Failure(messageForErrno(errno));
}

bool is(const std::string& word, std::string_view expected) {
  return equalIgnoringCase(word, expected);
}

}  // namespace

void runCommand(Console& console, Files& files, std::string_view command) {
  if (command.size() > kMaxCommandLength) throw Failure(Message::kIllegalFunctionCall);
  const std::vector<std::string> w = splitAtBlanks(command);
  if (w.size() == 5 && is(w[0], "if") && is(w[1], "exist") && is(w[3], "del") &&
      w[2] == w[4]) {
    deleteIfExists(console, files, w[2]);
    return;
  }
  if ((w.size() == 5 || w.size() == 6) && is(w[0], "dir") && is(w[1], "/B") && is(w[2], "/S")) {
    std::string target;
    if (w.size() == 5 && w[4].size() > 1 && w[4][0] == '>') target = w[4].substr(1);
    if (w.size() == 6 && w[4] == ">") target = w[5];
    if (!target.empty()) {
      listTree(files, w[3], target);
      return;
    }
  }
  throw Failure(Message::kIllegalFunctionCall);
}

}  // namespace tavlorn
