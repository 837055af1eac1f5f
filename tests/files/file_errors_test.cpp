// Which message each failed system call gives, through the file layer's own
// operations, and what the failure tells about it.
#include "files/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "app/failure_report.h"
#include "files/files.h"
#include "platform/path_form.h"
#include "support/faulty_calls.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::FaultyCalls;
using testing::TempDir;

// What the program does with its files when the call fails.
enum class Step {
  kRead,         // readImage("IN.TXT")
  kReadAnyCase,  // readImage("in.txt"): the directory is listed for the spelling
  kIsPresent,    // isPresent("IN.TXT")
  kCreate,       // create("OUT.TXT")
  kWrite,        // create, write, close
  kSync,         // create, write, sync
  kClose,        // create, close
  kSetAccess,    // create, copyAccessFrom
  kRename,       // placeNew: OLD.TXT renamed to NEW.TXT
  kDelete,       // deleteFile("OLD.TXT")
  kEnter,        // changeDirectory("SUB")
};

void run(Step step, Files& files, const TempDir& dir) {
  switch (step) {
    case Step::kRead: files.readImage("IN.TXT"); return;
    case Step::kReadAnyCase: files.readImage("in.txt"); return;
    case Step::kIsPresent: files.isPresent("IN.TXT"); return;
    case Step::kCreate: files.create("OUT.TXT"); return;
    case Step::kWrite: {
      OutputFile output = files.create("OUT.TXT");
      output.write("data");
      output.close();
      return;
    }
    case Step::kSync: {
      OutputFile output = files.create("OUT.TXT");
      output.write("data");
      output.sync();
      output.close();
      return;
    }
    case Step::kClose: files.create("OUT.TXT").close(); return;
    case Step::kSetAccess: {
      OutputFile output = files.create("OUT.TXT");
      output.copyAccessFrom(dir.at("MODEL"));
      output.close();
      return;
    }
    case Step::kRename:
      files.placeNew({dir.path(), dir.at("NEW.TXT"), dir.at("OLD.TXT"), dir.at("NEW.BAK")});
      return;
    case Step::kDelete: files.deleteFile("OLD.TXT"); return;
    case Step::kEnter: files.changeDirectory("SUB"); return;
  }
}

struct Row {
  Step step;
  CallKind kind;
  long nth;  // which call of that kind fails
  int error;
  const char* message;
  const char* subject;  // under the test directory; "" for the directory itself
  const char* action;
};

using K = CallKind;
using S = Step;

const char* const kOpen = "cannot open";
const char* const kCreate = "cannot create";
const char* const kExamine = "cannot examine";
const char* const kWrite = "cannot write";
const char* const kClose = "cannot close";
const char* const kRename = "cannot rename";
const char* const kDelete = "cannot delete";
const char* const kEnter = "cannot enter";

// clang-format off
const Row kRows[] = {
    {S::kRead, K::kOpen, 1, EACCES, "Path/File access error", "IN.TXT", kOpen},
    {S::kRead, K::kOpen, 1, EPERM, "Path/File access error", "IN.TXT", kOpen},
    {S::kRead, K::kOpen, 1, EWOULDBLOCK, "Permission denied", "IN.TXT", kOpen},
    {S::kRead, K::kOpen, 1, EROFS, "Permission denied", "IN.TXT", kOpen},
    {S::kRead, K::kOpen, 1, ENOENT, "File not found", "IN.TXT", kOpen},
    {S::kRead, K::kOpen, 1, ENOTDIR, "Path not found", "IN.TXT", kOpen},
    {S::kRead, K::kOpen, 1, EIO, "Device I/O error", "IN.TXT", kOpen},
    {S::kRead, K::kStatus, 1, EACCES, "Path/File access error", "IN.TXT", kExamine},
    {S::kRead, K::kStatus, 2, EIO, "Device I/O error", "IN.TXT", kExamine},
    {S::kRead, K::kRead, 1, EIO, "Device I/O error", "IN.TXT", "cannot read"},
    {S::kRead, K::kRead, 1, EISDIR, "Path/File access error", "IN.TXT", "cannot read"},
    {S::kRead, K::kClose, 1, EIO, "Device I/O error", "IN.TXT", kClose},
    {S::kReadAnyCase, K::kListDirectory, 1, EACCES, "Path/File access error", "", "cannot list"},
    {S::kReadAnyCase, K::kListDirectory, 1, EIO, "Device I/O error", "", "cannot list"},
    {S::kIsPresent, K::kStatus, 2, EACCES, "Path/File access error", "IN.TXT", kExamine},

    {S::kCreate, K::kOpen, 1, EACCES, "Path/File access error", "OUT.TXT", kCreate},
    {S::kCreate, K::kOpen, 1, EPERM, "Path/File access error", "OUT.TXT", kCreate},
    {S::kCreate, K::kOpen, 1, EROFS, "Permission denied", "OUT.TXT", kCreate},
    {S::kCreate, K::kOpen, 1, EWOULDBLOCK, "Permission denied", "OUT.TXT", kCreate},
    {S::kCreate, K::kOpen, 1, ENOENT, "Path not found", "OUT.TXT", kCreate},
    {S::kCreate, K::kOpen, 1, ENOSPC, "Disk full", "OUT.TXT", kCreate},
    {S::kCreate, K::kOpen, 1, EDQUOT, "Disk full", "OUT.TXT", kCreate},
    {S::kCreate, K::kOpen, 1, EIO, "Device I/O error", "OUT.TXT", kCreate},
    {S::kCreate, K::kOpen, 1, EMFILE, "Too many files", "OUT.TXT", kCreate},
    {S::kCreate, K::kOpen, 1, ENFILE, "Too many files", "OUT.TXT", kCreate},
    {S::kWrite, K::kWrite, 1, ENOSPC, "Disk full", "OUT.TXT", kWrite},
    {S::kWrite, K::kWrite, 1, EDQUOT, "Disk full", "OUT.TXT", kWrite},
    {S::kWrite, K::kWrite, 1, EIO, "Device I/O error", "OUT.TXT", kWrite},
    {S::kWrite, K::kWrite, 1, EFBIG, "Device I/O error", "OUT.TXT", kWrite},
    {S::kSync, K::kSync, 1, EIO, "Device I/O error", "OUT.TXT", "cannot flush to disk"},
    {S::kSync, K::kSync, 1, ENOSPC, "Disk full", "OUT.TXT", "cannot flush to disk"},
    {S::kClose, K::kClose, 1, EIO, "Device I/O error", "OUT.TXT", kClose},
    {S::kClose, K::kClose, 1, ENOSPC, "Disk full", "OUT.TXT", kClose},
    {S::kClose, K::kClose, 1, EDQUOT, "Disk full", "OUT.TXT", kClose},
    {S::kSetAccess, K::kCopyAccess, 1, EPERM, "Path/File access error", "OUT.TXT",
     "cannot set the owner and permissions of"},

    {S::kRename, K::kRename, 1, EPERM, "File already exists", "OLD.TXT", kRename},
    {S::kRename, K::kRename, 1, EACCES, "File already exists", "OLD.TXT", kRename},
    {S::kRename, K::kRename, 1, EXDEV, "Rename across disks", "OLD.TXT", kRename},
    {S::kRename, K::kRename, 1, ENOENT, "File not found", "OLD.TXT", kRename},
    {S::kRename, K::kRename, 1, ENOSPC, "Disk full", "OLD.TXT", kRename},
    {S::kRename, K::kRename, 1, EIO, "Device I/O error", "OLD.TXT", kRename},

    {S::kDelete, K::kRemove, 1, EROFS, "Permission denied", "OLD.TXT", kDelete},
    {S::kDelete, K::kRemove, 1, EACCES, "Path/File access error", "OLD.TXT", kDelete},
    {S::kDelete, K::kRemove, 1, EPERM, "Path/File access error", "OLD.TXT", kDelete},
    {S::kDelete, K::kRemove, 1, EBUSY, "Path/File access error", "OLD.TXT", kDelete},
    {S::kDelete, K::kRemove, 1, ENOENT, "File not found", "OLD.TXT", kDelete},
    {S::kDelete, K::kRemove, 1, EIO, "Device I/O error", "OLD.TXT", kDelete},

    {S::kEnter, K::kCheckDirectory, 1, EACCES, "Path/File access error", "SUB", kEnter},
    {S::kEnter, K::kCheckDirectory, 1, ENOENT, "Path not found", "SUB", kEnter},
    {S::kEnter, K::kCheckDirectory, 1, ENOTDIR, "Path not found", "SUB", kEnter},
    {S::kEnter, K::kCheckDirectory, 1, EIO, "Device I/O error", "SUB", kEnter},
};
// clang-format on

void makeFiles(const TempDir& dir) {
  dir.write("IN.TXT", "line\r\n");
  dir.write("OLD.TXT", "old");
  dir.write("MODEL", "");
  dir.makeDirectory("SUB");
}

TEST(FileErrors, EachFailedCallGivesItsMessageAndTellsPathAndError) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(testing::callKindName(row.kind)) + " #" + std::to_string(row.nth) +
                 " failing with " + std::strerror(row.error) + " for step " +
                 std::to_string(static_cast<int>(row.step)));
    TempDir dir;
    makeFiles(dir);
    // Where the file system ignores letter case (Windows), "in.txt" is
    // found as asked and no directory is listed for its spelling.
    if (row.step == S::kReadAnyCase && dir.exists("in.txt")) continue;
    FaultyCalls calls;
    calls.failNth(row.kind, row.nth, row.error);
    Files files(calls, dir.path());
    try {
      run(row.step, files, dir);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_TRUE(calls.failed());
      EXPECT_STREQ(failure.what(), row.message);
      const FailureContext& context = failure.context();
      EXPECT_EQ(context.subject, *row.subject ? dir.at(row.subject) : dir.path());
      EXPECT_EQ(context.action, row.action);
      EXPECT_EQ(context.error, row.error);
      EXPECT_EQ(context.reason, std::strerror(row.error));
    }
  }
}

// What the look-up of names finds missing ends its line with the words a
// call there meets, as every other failed call does: those of POSIX for the
// error, or on Windows the message of the call that found nothing.
TEST(FileErrors, WhatTheLookUpFindsMissingIsToldInTheSystemsWords) {
  const struct {
    const char* label;
    std::function<void(Files&)> call;
    std::string path;  // below the directory, in the system's separators
    const char* action;
    int error;
  } cases[] = {
      {"no such file", [](Files& f) { f.readImage("NONE.BBS"); }, "NONE.BBS", "cannot open",
       ENOENT},
      {"no such directory on the way", [](Files& f) { f.stage("NODIR/LIST.TXT"); },
       std::string("NODIR") + pathSeparator() + "LIST.TXT", "cannot create", ENOENT},
      {"a file on the way", [](Files& f) { f.create("FILES.BBS/LIST.TXT"); },
       std::string("FILES.BBS") + pathSeparator() + "LIST.TXT", "cannot create", ENOTDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", "catalogue");
    FaultyCalls calls;
    Files files(calls, dir.path());
    const std::string start =
        "tavlorn: " + dir.path() + pathSeparator() + c.path + ": " + c.action + ": ";
    try {
      c.call(files);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      const std::string line = reasonLine(failure);
      ASSERT_EQ(line.substr(0, start.size()), start);
      ASSERT_GT(line.size(), start.size() + 1) << "no words of the system";
#ifndef _WIN32
      EXPECT_EQ(line.substr(start.size()), std::string(std::strerror(c.error)) + "\n");
#endif
    }
  }
}

TEST(FileErrors, TheReasonLineNamesThePathTheActionAndTheSystemsWords) {
  struct Case {
    const char* label;
    CallKind kind;
    int error;  // 0: nothing fails but the call itself
    std::function<void(Files&)> call;
    std::string line;  // "@/" stands for the test directory and the separator
  };
  const Case cases[] = {
      {"create refused", K::kOpen, EACCES, [](Files& f) { f.create("FILES.SRT"); },
       "tavlorn: @/FILES.SRT: cannot create: Permission denied\n"},
      {"disk full", K::kWrite, ENOSPC,
       [](Files& f) {
         OutputFile output = f.create("files.srt");
         output.write("entry");
         output.close();
       },
       "tavlorn: @/files.srt: cannot write: No space left on device\n"},
      {"rename across disks", K::kRename, EXDEV,
       [](Files& f) {
         const std::string directory = f.currentDirectory();
         f.placeNew({directory, joinPath(directory, "NEW.BBS"), f.resolvedPath("files.bbs"),
                     joinPath(directory, "NEW.BAK")});
       },
       std::string("tavlorn: @/FILES.BBS: cannot rename: ") + std::strerror(EXDEV) + "\n"},
      {"a directory where a file was expected", K::kOpen, 0, [](Files& f) { f.readImage("SUB"); },
       std::string("tavlorn: @/SUB: cannot open: ") + std::strerror(EISDIR) + "\n"},
      {"a refused name, control bytes shown as ?", K::kOpen, 0,
       [](Files& f) { f.readImage("A\tB"); }, "tavlorn: A?B: refused name\n"},
      {"no name at all", K::kOpen, 0, [](Files& f) { f.readImage(""); }, "tavlorn: no file name\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", "catalogue");
    dir.makeDirectory("SUB");
    FaultyCalls calls;
    if (c.error != 0) calls.failNth(c.kind, 1, c.error);
    Files files(calls, dir.path());
    std::string expected = c.line;
    if (const std::size_t at = expected.find("@/"); at != std::string::npos) {
      expected.replace(at, 2, dir.path() + pathSeparator());
    }
    try {
      c.call(files);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(reasonLine(failure), expected);
    }
  }
}

}  // namespace
}  // namespace tavlorn
