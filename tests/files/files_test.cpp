#include "files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "files/line_reader.h"
#include "support/failure_matchers.h"
#include "support/faulty_calls.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::FaultyCalls;
using testing::TempDir;

struct LineCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
  std::vector<std::size_t> offsets;  // where the next line starts, after each line
};

TEST(ReadLine, FollowsTheLineRulesOfEachKindOfFile) {
  const LineCase cases[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}, {4, 8}},
      {"CR only", "ab\rcd\r", {"ab", "cd"}, {3, 6}},
      {"LF only ends lines at LF", "ab\ncd\n", {"ab", "cd"}, {3, 6}},
      {"stray LF in a CR LF file", "ab\r\n\ncd\r\nef\r\n", {"ab", "\ncd", "ef"}, {4, 9, 13}},
      {"a stray LF first", "\nab\r\ncd\r\n", {"\nab", "cd"}, {5, 9}},
      {"a CR alone in a CR LF file", "ab\rcd\r\nef\r\n", {"ab", "cd", "ef"}, {3, 7, 11}},
      {"CR right after LF is kept", "a\n\rb\r\n", {"a\n\rb"}, {6}},
      {"byte 0 dropped", std::string("a\0b\r\n", 5), {"ab"}, {5}},
      {"byte 0 dropped in a LF file", std::string("a\0b\nc\n", 6), {"ab", "c"}, {4, 6}},
      {"a byte 26 followed by text is passed over like byte 0",
       "ab\r\ncd\x1A"
       "ef\r\n",
       {"ab", "cdef"},
       {4, 11}},
      {"a byte 26 followed by padding only ends the file",
       std::string("ab\r\ncd\x1A\r\n\x1A \t\0", 13),
       {"ab", "cd"},
       {4, 6}},
      {"a byte 26 in the padding: the first of the trailing ones ends the file",
       "ab\r\n\x1A\x1A\r\n",
       {"ab"},
       {4}},
      {"no final line end", "ab\r\ncd", {"ab", "cd"}, {4, 6}},
      {"a 26 before the only CR: LF rule", "a\nb\x1A\r", {"a", "b"}, {2, 3}},
      {"empty lines", "\r\n\r\nx", {"", "", "x"}, {2, 4, 5}},
      {"empty file", "", {}, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("F.TXT", c.bytes);
    Files files(SystemCalls::real(), dir.path());
    const FileImage image = files.readImage("f.txt");
    EXPECT_EQ(image.bytes, c.bytes);

    // The reader gives the lines at these offsets.
    std::vector<std::string> viewed;
    std::vector<std::size_t> viewedOffsets;
    std::string scratch;
    for (std::size_t offset = 0; offset < image.end;) {
      viewed.emplace_back(viewImageLine(image, offset, scratch));
      viewedOffsets.push_back(offset);
    }
    EXPECT_EQ(viewed, c.lines);
    EXPECT_EQ(viewedOffsets, c.offsets);

    // The index found the same lines in its one scan.
    std::vector<std::size_t> starts = {0};
    starts.insert(starts.end(), c.offsets.begin(), c.offsets.end());
    std::vector<std::size_t> indexedStarts;
    for (std::size_t i = 0; i < image.lineStarts.size(); ++i) {
      indexedStarts.push_back(image.lineStarts[i]);
    }
    EXPECT_EQ(indexedStarts, starts);
    std::vector<std::string> indexed;
    for (std::size_t i = 0; i < image.lineCount(); ++i) {
      indexed.emplace_back(imageLine(image, i, scratch));
    }
    EXPECT_EQ(indexed, c.lines);
    EXPECT_EQ(imageLines(image), c.lines);

    // At the end there is nothing more to read.
    std::size_t end = image.end;
    EXPECT_EQ(viewImageLine(image, end, scratch), "");
    EXPECT_EQ(end, image.end);
  }
}

TEST(ReadLine, TheIndexAgreesWithTheReaderWhereverALineEndFalls) {
  // The index finds the lines of a large file many bytes at a time; a line
  // end, or one that breaks the CR LF rule, may fall on either side of the
  // boundary between two such steps, or in the bytes after the last one.
  // Whatever the index finds, reading line by line from the start must find too.
  const std::pair<std::string, const char*> marks[] = {
      {"\r\n", "CR LF"},  {"\r", "CR"},           {"\n", "LF"},
      {"\n\r", "LF CR"},  {"\r\r\n", "CR CR LF"}, {std::string(1, '\0'), "byte 0"},
      {"\x1A", "byte 26"}};
  for (const bool dos : {true, false}) {
    for (const auto& [mark, name] : marks) {
      // Of a length that ends in a step's middle, and of one that ends with a
      // line end as the last byte of a step.
      for (const std::size_t length : {std::size_t{250}, std::size_t{256}}) {
        for (std::size_t at = 60; at < 200; ++at) {
          const std::string lineEnd = dos ? "\r\n" : "\n";
          std::string bytes;
          while (bytes.size() + lineEnd.size() < length) {
            if (bytes.size() == at) bytes += mark;
            bytes += "x";
            if (bytes.size() % 23 == 0) bytes += lineEnd;
          }
          bytes.resize(length - lineEnd.size(), 'x');
          bytes += lineEnd;
          SCOPED_TRACE(::testing::Message() << (dos ? "CR LF" : "LF") << " file of " << length
                                            << " bytes, " << name << " at " << at);
          FileImage image;
          image.bytes = bytes;
          image.classify();
          std::vector<std::size_t> read = {0};
          std::vector<std::string> lines;
          std::string scratch;
          for (std::size_t offset = 0; offset < image.end;) {
            lines.emplace_back(viewImageLine(image, offset, scratch));
            read.push_back(offset);
          }
          std::vector<std::size_t> indexed;
          for (std::size_t i = 0; i < image.lineStarts.size(); ++i) {
            indexed.push_back(image.lineStarts[i]);
          }
          ASSERT_EQ(indexed, read);
          EXPECT_EQ(imageLines(image), lines);
        }
      }
    }
  }
}

TEST(ReadLine, TheIndexHoldsOffsetsBeyondFourGibibytes) {
  // Four bytes an offset below 4 GiB, eight beyond: an image that large
  // keeps every start whole.
  const std::size_t beyond = std::size_t{5} << 30;
  for (const std::size_t bytes : {std::size_t{100}, beyond}) {
    LineStarts starts;
    starts.push_back(7);
    starts.clear(bytes, 3);
    EXPECT_TRUE(starts.empty());
    const std::size_t last = bytes == beyond ? beyond - 1 : 99;
    for (const std::size_t start : {std::size_t{0}, std::size_t{42}, last}) starts.push_back(start);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1], 42u);
    EXPECT_EQ(starts[2], last);
  }
}

TEST(ReadLine, ALineBeyondTheTextLimitFails) {
  // The plain reader and the one that drops byte 0 keep the same limit.
  const std::string zero(1, '\0');
  const std::pair<const char*, std::string> files[] = {
      {"plain", std::string(32767, 'x') + "\r\n" + std::string(32768, 'y') + "\r\n"},
      {"with byte 0",
       std::string(32767, 'x') + zero + "\r\n" + zero + std::string(32768, 'y') + "\r\n"},
  };
  for (const auto& [label, bytes] : files) {
    SCOPED_TRACE(label);
    FileImage image;
    image.bytes = bytes;
    image.classify();
    std::string scratch;
    std::size_t offset = 0;
    EXPECT_EQ(viewImageLine(image, offset, scratch), std::string(32767, 'x'));
    EXPECT_FAILS_WITH(ErrorCode::kOutOfStringSpace, viewImageLine(image, offset, scratch));
    EXPECT_EQ(imageLine(image, 0, scratch), std::string(32767, 'x'));
    EXPECT_FAILS_WITH(ErrorCode::kOutOfStringSpace, imageLine(image, 1, scratch));
  }
}

TEST(ReadAndCreate, ReportEachRefusalAndSoDoesThePresenceTest) {
  using E = ErrorCode;
  struct Case {
    const char* name;
    E reading;
    E creating;
    std::optional<E> presence;  // nothing: the presence test says "absent"
  };
  const Case cases[] = {
      {"", E::kBadFileNameOrNumber, E::kBadFileNameOrNumber, E::kBadFileNameOrNumber},
      {"*.TXT", E::kBadFileName, E::kBadFileName, E::kBadFileName},
      {"A?.TXT", E::kBadFileName, E::kBadFileName, E::kBadFileName},
      {"A+B", E::kBadFileName, E::kBadFileName, E::kBadFileName},
      {"A\tB", E::kBadFileName, E::kBadFileName, E::kBadFileName},
      {"/../X", E::kBadFileName, E::kBadFileName, E::kBadFileName},
      {"NODIR/X", E::kPathNotFound, E::kPathNotFound, std::nullopt},
      {"NODIR/SUB/X", E::kPathNotFound, E::kPathNotFound, std::nullopt},
      // A file where a directory should be is no absence.
      {"HERE.TXT/X", E::kPathNotFound, E::kPathNotFound, E::kPathNotFound},
      {"here.txt/X", E::kPathNotFound, E::kPathNotFound, E::kPathNotFound},
      {"SUB/HERE.TXT/X", E::kPathNotFound, E::kPathNotFound, E::kPathNotFound},
      {"SUB", E::kPathFileAccessError, E::kPathFileAccessError, E::kPathFileAccessError},
      {"sub", E::kPathFileAccessError, E::kPathFileAccessError, E::kPathFileAccessError},
      // Parts that cancel each other name a directory, whatever they pass.
      {"SUB/..", E::kPathFileAccessError, E::kPathFileAccessError, E::kPathFileAccessError},
      {"HERE.TXT/..", E::kPathFileAccessError, E::kPathFileAccessError, E::kPathFileAccessError},
      {"SUB/../..", E::kPathFileAccessError, E::kPathFileAccessError, E::kPathFileAccessError},
  };
  TempDir dir;
  dir.write("HERE.TXT", "x");
  dir.makeDirectory("SUB");
  dir.write("SUB/HERE.TXT", "y");
  Files files(SystemCalls::real(), dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FAILS_WITH(c.reading, files.readImage(c.name));
    EXPECT_FAILS_WITH(c.creating, files.create(c.name));
    if (c.presence) {
      EXPECT_FAILS_WITH(*c.presence, files.isPresent(c.name));
    } else {
      EXPECT_FALSE(files.isPresent(c.name));
    }
  }
  EXPECT_FAILS_WITH(E::kFileNotFound, files.readImage("MISSING"));
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"HERE.TXT", "SUB"}));
  EXPECT_EQ(dir.list("SUB"), std::vector<std::string>{"HERE.TXT"});
  EXPECT_EQ(dir.read("HERE.TXT"), "x");
}

TEST(ReadAndCreate, FindTheFileInAnyLetterCase) {
  TempDir dir;
  dir.write("HERE.TXT", "old content that must go");
  Files files(SystemCalls::real(), dir.path());
  EXPECT_EQ(files.readImage("here.txt").bytes, "old content that must go");
  OutputFile output = files.create("Here.Txt");
  EXPECT_EQ(output.path(), dir.at("HERE.TXT"));
  output.write("new");
  output.close();
  EXPECT_EQ(dir.list(), std::vector<std::string>{"HERE.TXT"});
  EXPECT_EQ(dir.read("HERE.TXT"), "new");
}

TEST(ReadAndCreate, AFileThatGrowsBeforeItIsReadIsReadWhole) {
  // Its size when opened is what the read expects; another program writes
  // far more before the first read, which the image must hold all the same.
  TempDir dir;
  dir.write("F.TXT", "A.ZIP a\r\n");
  std::string grown;
  for (int i = 0; i < 20000; ++i) grown += "F" + std::to_string(i) + ".ZIP line\r\n";
  FaultyCalls calls;
  calls.before(CallKind::kRead, 1, [&] { dir.write("F.TXT", grown); });
  Files files(calls, dir.path());
  const FileImage image = files.readImage("F.TXT");
  EXPECT_EQ(image.bytes, grown);
  EXPECT_EQ(image.lineCount(), 20000u);
}

TEST(WriteFile, WritesEverythingAndAnEmptyFileOnClose) {
  TempDir dir;
  Files files(SystemCalls::real(), dir.path());
  // More than the buffer holds, in pieces of odd sizes.
  std::string expected;
  OutputFile big = files.create("BIG.TXT");
  for (int i = 0; i < 3000; ++i) {
    const std::string piece =
        std::to_string(i) + std::string(i % 97, static_cast<char>('a' + i % 26)) + "\r\n";
    big.write(piece);
    expected += piece;
  }
  big.sync();
  big.write("tail");
  big.close();
  EXPECT_EQ(dir.read("BIG.TXT"), expected + "tail");

  files.create("EMPTY.TXT").close();
  EXPECT_EQ(dir.read("EMPTY.TXT"), "");
}

TEST(WriteFile, AFileLeftUnclosedStillGetsWhatWasWritten) {
  TempDir dir;
  Files files(SystemCalls::real(), dir.path());
  {
    OutputFile output = files.create("OUT.TXT");
    output.write("buffered");
    OutputFile moved = std::move(output);  // only the new owner closes it
  }
  EXPECT_EQ(dir.read("OUT.TXT"), "buffered");
}

TEST(WriteFile, ReportsAFullDiskAndAFailedSync) {
  TempDir dir;
  FaultyCalls calls;
  calls.failNth(CallKind::kWrite, 1, ENOSPC);
  Files files(calls, dir.path());
  OutputFile output = files.create("OUT.TXT");
  output.write("data");
  EXPECT_FAILS_WITH(ErrorCode::kDiskFull, output.close());

  // A write too big for the buffer fails at once.
  FaultyCalls full;
  full.failNth(CallKind::kWrite, 1, ENOSPC);
  Files other(full, dir.path());
  OutputFile big = other.create("BIG.TXT");
  EXPECT_FAILS_WITH(ErrorCode::kDiskFull, big.write(std::string(200000, 'x')));

  FaultyCalls syncing;
  syncing.failNth(CallKind::kSync, 1, EIO);
  Files third(syncing, dir.path());
  OutputFile synced = third.create("OUT.TXT");
  synced.write("data");
  EXPECT_FAILS_WITH(ErrorCode::kDeviceIoError, synced.sync());
}

TEST(IsPresent, TellsWhetherANonEmptyFileIsThere) {
  TempDir dir;
  dir.write("FILES.BAK", "old");
  dir.write("EMPTY.BAK", "");
  dir.makeDirectory("SUB");
  const bool fifo = testing::makeFifo(dir.at("PIPE"));
  Files files(SystemCalls::real(), dir.path());
  EXPECT_TRUE(files.isPresent("files.bak"));
  EXPECT_FALSE(files.isPresent("EMPTY.BAK"));
  EXPECT_FALSE(files.isPresent("NONE.BAK"));
  EXPECT_FALSE(files.isPresent("NODIR/FILES.BAK"));
  if (fifo) {
    EXPECT_FALSE(files.isPresent("PIPE"));
  }
  EXPECT_FAILS_WITH(ErrorCode::kPathFileAccessError, files.isPresent("SUB"));
  EXPECT_FAILS_WITH(ErrorCode::kBadFileName, files.isPresent("*.BAK"));
  EXPECT_FAILS_WITH(ErrorCode::kBadFileNameOrNumber, files.isPresent(""));
}

TEST(DeleteFile, DeletesOneFileInAnyLetterCaseButNoDirectoryAndNoWildcards) {
  TempDir dir;
  dir.write("A.BAK", "");
  dir.write("KEEP.TXT", "");
  dir.makeDirectory("DIR.BAK");
  Files files(SystemCalls::real(), dir.path());
  EXPECT_FAILS_WITH(ErrorCode::kBadFileName, files.deleteFile("*.BAK"));
  EXPECT_FAILS_WITH(ErrorCode::kFileNotFound, files.deleteFile("NONE.TXT"));
  EXPECT_FAILS_WITH(ErrorCode::kPathNotFound, files.deleteFile("NODIR/A.BAK"));
  EXPECT_FAILS_WITH(ErrorCode::kFileNotFound, files.deleteFile("DIR.BAK"));
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"A.BAK", "DIR.BAK", "KEEP.TXT"}));
  files.deleteFile("keep.txt");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"A.BAK", "DIR.BAK"}));
}

TEST(DeleteIfPresent, DeletesOnlyWhatExistsAndReturnsTheReasonOfARefusal) {
  TempDir dir;
  dir.write("FILES.BAK", "old");
  dir.makeDirectory("DIR.BAK");
  Files files(SystemCalls::real(), dir.path());
  EXPECT_EQ(files.deleteIfPresent("files.bak"), "");
  EXPECT_FALSE(dir.exists("FILES.BAK"));
  EXPECT_EQ(files.deleteIfPresent("files.bak"), "");  // nothing there: no error
  EXPECT_EQ(files.deleteIfPresent("DIR.BAK"), "");    // a directory stays
  EXPECT_TRUE(dir.exists("DIR.BAK"));
  EXPECT_FAILS_WITH(ErrorCode::kBadFileName, files.deleteIfPresent("*.BAK"));

  dir.write("FILES.BAK", "old");
  FaultyCalls calls;
  calls.failNth(CallKind::kRemove, 1, EACCES);
  Files refusing(calls, dir.path());
  EXPECT_EQ(refusing.deleteIfPresent("FILES.BAK"), std::strerror(EACCES));
  EXPECT_EQ(dir.read("FILES.BAK"), "old");
}

TEST(ChangeDirectory, FollowsLetterCaseAndRefusesMissingPaths) {
  TempDir dir;
  dir.makeDirectory("Games/Old");
  dir.write("Games/FILE.TXT", "x");
  Files files(SystemCalls::real(), dir.path());
  files.changeDirectory("GAMES\\old");
  EXPECT_EQ(files.currentDirectory(), dir.at("Games/Old"));
  files.changeDirectory("..");
  EXPECT_EQ(files.currentDirectory(), dir.at("Games"));
  EXPECT_EQ(files.readImage("file.txt").bytes, "x");  // names now resolve from there
  EXPECT_FAILS_WITH(ErrorCode::kPathNotFound, files.changeDirectory("NOWHERE"));
  EXPECT_FAILS_WITH(ErrorCode::kPathNotFound, files.changeDirectory("NOWHERE/OLD"));
  EXPECT_FAILS_WITH(ErrorCode::kPathNotFound, files.changeDirectory("FILE.TXT"));
  EXPECT_FAILS_WITH(ErrorCode::kPathNotFound, files.changeDirectory(""));
  EXPECT_EQ(files.currentDirectory(), dir.at("Games"));  // a refusal changes nothing
  FaultyCalls calls;
  calls.failNth(CallKind::kCheckDirectory, 1, EACCES);
  Files refused(calls, dir.path());
  EXPECT_FAILS_WITH(ErrorCode::kPathFileAccessError, refused.changeDirectory("Games"));
  EXPECT_EQ(refused.currentDirectory(), dir.path());
}

TEST(CopyAccess, GivesTheNewFileTheModelsPermissionBitsWhateverTheUmask) {
  if (!testing::hasPermissionBits()) GTEST_SKIP() << "no permission bits on this system";
  // 0137 gives the new file the model's bits already: nothing to change.
  for (const mode_t mask : {0000, 0077, 0137}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    dir.write("MODEL", "x");
    ::chmod(dir.at("MODEL").c_str(), 0640);
    const mode_t old = ::umask(mask);
    Files files(SystemCalls::real(), dir.path());
    OutputFile output = files.create("NEW");
    output.copyAccessFrom(dir.at("MODEL"));
    output.close();
    ::umask(old);
    struct stat info;
    ASSERT_EQ(::stat(dir.at("NEW").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
}

}  // namespace
}  // namespace tavlorn
