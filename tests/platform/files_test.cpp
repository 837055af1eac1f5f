#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/failure_matchers.h"
#include "support/faulty_calls.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::FaultyCalls;
using testing::TempDir;

struct LineCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
  std::vector<std::int64_t> positions;  // filePosition after each line
};

TEST(ReadLine, FollowsTheLineRulesOfEachKindOfFile) {
  const LineCase cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}, {5, 9}},
      {"CR only", "ab\rcd\r", {"ab", "cd"}, {4, 7}},
      {"LF only ends lines at LF", "ab\ncd\n", {"ab", "cd"}, {4, 7}},
      {"stray LF in a CR LF file", "ab\r\n\ncd\r\nef\r\n", {"ab", "\ncd", "ef"}, {5, 10, 14}},
      {"CR right after LF is kept", "a\n\rb\r\n", {"a\n\rb"}, {7}},
      {"byte 0 dropped", std::string("a\0b\r\n", 5), {"ab"}, {6}},
      {"byte 26 ends the file", "ab\r\ncd\x1A" "ef\r\n", {"ab", "cd"}, {5, 7}},
      {"no final line end", "ab\r\ncd", {"ab", "cd"}, {5, 7}},
      {"a 26 before the only CR: LF rule", "a\nb\x1A\r", {"a", "b"}, {3, 4}},
      {"empty lines", "\r\n\r\nx", {"", "", "x"}, {3, 5, 6}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("F.TXT", c.bytes);
    Files files(SystemCalls::real(), dir.path());
    files.openFile("F.TXT", OpenMode::kReading, 1);
    EXPECT_EQ(files.filePosition(1), 1);
    std::vector<std::string> lines;
    std::vector<std::int64_t> positions;
    while (!files.atEnd(1)) {
      lines.push_back(files.readLine(1));
      positions.push_back(files.filePosition(1));
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(positions, c.positions);
    EXPECT_EQ(files.fileLength(1), static_cast<std::int64_t>(c.bytes.size()));
    EXPECT_FAILS_WITH(Message::kInputPastEndOfFile, files.readLine(1));
  }
}

TEST(ReadLine, SeekRepositionsAndClearsTheEnd) {
  TempDir dir;
  dir.write("F.TXT", "one\r\ntwo\r\n");
  Files files(SystemCalls::real(), dir.path());
  files.openFile("F.TXT", OpenMode::kReading, 1);
  files.openFile("f.txt", OpenMode::kReading, 2);  // a second reader, its own position
  files.readLine(1);
  files.readLine(1);
  EXPECT_TRUE(files.atEnd(1));
  files.seekFile(1, 6);
  EXPECT_FALSE(files.atEnd(1));
  EXPECT_EQ(files.readLine(1), "two");
  EXPECT_EQ(files.readLine(2), "one");
  files.seekFile(1, 99);
  EXPECT_TRUE(files.atEnd(1));
  EXPECT_FAILS_WITH(Message::kBadRecordNumber, files.seekFile(1, 0));
}

TEST(ReadLine, ALineBeyondTheTextLimitFails) {
  TempDir dir;
  dir.write("F.TXT", std::string(32767, 'x') + "\r\n" + std::string(32768, 'y') + "\r\n");
  Files files(SystemCalls::real(), dir.path());
  files.openFile("F.TXT", OpenMode::kReading, 1);
  EXPECT_EQ(files.readLine(1).size(), 32767u);
  EXPECT_FAILS_WITH(Message::kOutOfStringSpace, files.readLine(1));
}

TEST(OpenFile, ReportsEachRefusal) {
  TempDir dir;
  dir.write("HERE.TXT", "x");
  dir.makeDirectory("SUB");
  Files files(SystemCalls::real(), dir.path());
  EXPECT_FAILS_WITH(Message::kFileNotFound, files.openFile("MISSING", OpenMode::kReading, 1));
  EXPECT_FAILS_WITH(Message::kPathNotFound, files.openFile("NODIR/X", OpenMode::kReading, 1));
  EXPECT_FAILS_WITH(Message::kPathNotFound, files.openFile("NODIR/X", OpenMode::kWriting, 1));
  EXPECT_FAILS_WITH(Message::kBadFileNameOrNumber, files.openFile("HERE.TXT", OpenMode::kReading, 0));
  EXPECT_FAILS_WITH(Message::kBadFileNameOrNumber,
                    files.openFile("HERE.TXT", OpenMode::kReading, 256));
  EXPECT_FAILS_WITH(Message::kBadFileNameOrNumber, files.openFile("", OpenMode::kReading, 1));
  EXPECT_FAILS_WITH(Message::kBadFileName, files.openFile("*.TXT", OpenMode::kReading, 1));
  EXPECT_FAILS_WITH(Message::kBadFileName, files.openFile("A+B", OpenMode::kWriting, 1));
  EXPECT_FAILS_WITH(Message::kBadFileName, files.openFile("A\tB", OpenMode::kWriting, 1));
  EXPECT_FAILS_WITH(Message::kPathFileAccessError, files.openFile("SUB", OpenMode::kReading, 1));
  EXPECT_FAILS_WITH(Message::kBadFileName, files.openFile("/../X", OpenMode::kReading, 1));

  files.openFile("here.txt", OpenMode::kReading, 1);  // letter case does not matter
  EXPECT_EQ(files.pathOf(1), dir.at("HERE.TXT"));
  EXPECT_FAILS_WITH(Message::kFileAlreadyOpen, files.openFile("HERE.TXT", OpenMode::kReading, 1));
  EXPECT_FAILS_WITH(Message::kFileAlreadyOpen, files.openFile("HERE.TXT", OpenMode::kWriting, 2));
  EXPECT_FAILS_WITH(Message::kFileAlreadyOpen, files.deleteFile("HERE.TXT"));
  EXPECT_FAILS_WITH(Message::kFileAlreadyOpen, files.renameFile("HERE.TXT", "OTHER"));
  files.closeFile(1);
  files.closeFile(1);  // not open: nothing happens
  files.closeFile(300);
  EXPECT_EQ(files.freeFileNumber(), 1);
}

TEST(OpenFile, ModesRefuseTheOtherModesOperations) {
  TempDir dir;
  dir.write("IN.TXT", "x\r\n");
  Files files(SystemCalls::real(), dir.path());
  files.openFile("IN.TXT", OpenMode::kReading, 1);
  files.openFile("OUT.TXT", OpenMode::kWriting, 2);
  EXPECT_FAILS_WITH(Message::kBadFileMode, files.printText(1, "x"));
  EXPECT_FAILS_WITH(Message::kBadFileMode, files.atEnd(2));
  EXPECT_FAILS_WITH(Message::kInputPastEndOfFile, files.readLine(2));
  EXPECT_FAILS_WITH(Message::kBadFileNameOrNumber, files.readLine(3));
  EXPECT_FAILS_WITH(Message::kBadFileNameOrNumber, files.filePosition(3));
}

TEST(WriteFile, WritesTextLineEndsAndFieldsAndCountsBufferedBytes) {
  TempDir dir;
  dir.write("OUT.TXT", "old content that must go");
  Files files(SystemCalls::real(), dir.path());
  files.openFile("out.txt", OpenMode::kWriting, 3);
  files.printText(3, "ab");
  files.writeField(3, "NAME.ZIP", 12);
  files.writeField(3, "LONGERNAME.ZIP", 4);
  files.printLineEnd(3);
  EXPECT_EQ(files.filePosition(3), 21);
  EXPECT_EQ(files.fileLength(3), 20);
  files.setLineFeedEnds(3, true);
  files.printLineEnd(3);
  files.closeFile(3);
  EXPECT_EQ(dir.read("OUT.TXT"), "abNAME.ZIP    LONG\r\n\n");

  files.openFile("EMPTY.TXT", OpenMode::kWriting, 1);
  files.closeFile(1);
  EXPECT_EQ(dir.read("EMPTY.TXT"), "");
}

TEST(WriteFile, ReportsAFullDiskAndAFailedSync) {
  TempDir dir;
  FaultyCalls calls;
  calls.failNth(CallKind::kWrite, 1, ENOSPC);
  Files files(calls, dir.path());
  files.openFile("OUT.TXT", OpenMode::kWriting, 1);
  files.printText(1, "data");
  EXPECT_FAILS_WITH(Message::kDiskFull, files.closeFile(1));

  FaultyCalls syncing;
  syncing.failNth(CallKind::kFsync, 1, EIO);
  Files other(syncing, dir.path());
  other.openFile("OUT.TXT", OpenMode::kWriting, 1);
  EXPECT_FAILS_WITH(Message::kDeviceIoError, other.syncFile(1));
}

TEST(DeleteFile, DeletesWildcardMatchesButNeverHiddenFilesOrDirectories) {
  TempDir dir;
  dir.write("A.BAK", "");
  dir.write("b.bak", "");
  dir.write(".hidden.bak", "");
  dir.write("KEEP.TXT", "");
  dir.makeDirectory("DIR.BAK");
  Files files(SystemCalls::real(), dir.path());
  files.deleteFile("*.BAK");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{".hidden.bak", "DIR.BAK", "KEEP.TXT"}));
  EXPECT_FAILS_WITH(Message::kFileNotFound, files.deleteFile("*.BAK"));
  EXPECT_FAILS_WITH(Message::kFileNotFound, files.deleteFile("NONE.TXT"));
  files.deleteFile("keep.txt");
  EXPECT_FALSE(dir.exists("KEEP.TXT"));
}

TEST(RenameFile, RefusesExistingTargetsInAnyLetterCase) {
  TempDir dir;
  dir.write("OLD.TXT", "1");
  dir.write("taken.txt", "2");
  Files files(SystemCalls::real(), dir.path());
  EXPECT_FAILS_WITH(Message::kFileAlreadyExists, files.renameFile("OLD.TXT", "TAKEN.TXT"));
  EXPECT_FAILS_WITH(Message::kFileNotFound, files.renameFile("NONE.TXT", "X.TXT"));
  EXPECT_FAILS_WITH(Message::kPathNotFound, files.renameFile("OLD.TXT", "NODIR/X.TXT"));
  files.renameFile("old.txt", "NEW.TXT");
  EXPECT_EQ(dir.read("NEW.TXT"), "1");
  EXPECT_EQ(dir.read("taken.txt"), "2");
}

TEST(ChangeDirectory, FollowsLetterCaseAndRefusesMissingPaths) {
  TempDir dir;
  dir.makeDirectory("Games/Old");
  Files files(SystemCalls::real(), dir.path());
  files.changeDirectory("GAMES\\old");
  EXPECT_EQ(files.currentDirectory(), dir.at("Games/Old"));
  files.changeDirectory("..");
  EXPECT_EQ(files.currentDirectory(), dir.at("Games"));
  EXPECT_FAILS_WITH(Message::kPathNotFound, files.changeDirectory("NOWHERE"));
  EXPECT_FAILS_WITH(Message::kPathNotFound, files.changeDirectory(""));
  FaultyCalls calls;
  calls.failNth(CallKind::kChdir, 1, EACCES);
  Files refused(calls, dir.path());
  EXPECT_FAILS_WITH(Message::kPathFileAccessError, refused.changeDirectory("Games"));
}

TEST(CopyAccess, GivesTheNewFileTheModelsPermissionBitsWhateverTheUmask) {
  TempDir dir;
  dir.write("MODEL", "x");
  ::chmod(dir.at("MODEL").c_str(), 0600);
  const mode_t old = ::umask(0);
  Files files(SystemCalls::real(), dir.path());
  files.openFile("NEW", OpenMode::kWriting, 1);
  files.copyAccessFrom(1, dir.at("MODEL"));
  files.closeFile(1);
  ::umask(old);
  struct stat info;
  ASSERT_EQ(::stat(dir.at("NEW").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace tavlorn
