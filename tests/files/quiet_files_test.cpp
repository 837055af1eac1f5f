// The file layer's reads that never throw a Failure: the handle, and the
// reads the archive floor makes through it.
#include "files/quiet_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "basic/crc32.h"
#include "support/failing_allocations.h"
#include "support/faulty_calls.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

FileStatus statusOf(const std::string& path) {
  FileStatus status;
  EXPECT_EQ(SystemCalls::real().status(path, status), 0) << path;
  return status;
}

TEST(QuietFile, ReadsAtAnOffsetAndTellsAFailedCallButNotASkipThatCannotBeMade) {
  TempDir dir;
  dir.write("TEN", "0123456789");
  QuietFile file(SystemCalls::real(), dir.at("TEN"));
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.seek(4, QuietFile::SeekFrom::kStart), 4);
  EXPECT_EQ(file.readUpTo(3).bytes, "456");
  char rest[10];
  EXPECT_EQ(file.readSome(rest, sizeof rest), 3);
  EXPECT_EQ(std::string(rest, 3), "789");
  EXPECT_EQ(file.readSome(rest, sizeof rest), 0);
  EXPECT_TRUE(file.skip(-10));
  EXPECT_EQ(file.readUpTo(100, 1).bytes, "0123456789");
  EXPECT_FALSE(file.failed());

  // A skip the file refuses (a pipe's) is passed over by reading instead: no failure.
  testing::FaultyCalls calls;
  QuietFile refused(calls, dir.at("TEN"));
  calls.failNth(CallKind::kSeek, 1, ESPIPE);
  EXPECT_FALSE(refused.skip(2));
  EXPECT_FALSE(refused.failed());
  calls.failNth(CallKind::kSeek, 2, EIO);
  EXPECT_EQ(refused.seek(2, QuietFile::SeekFrom::kStart), -1);
  EXPECT_EQ(refused.problem(), "Input/output error");
  calls.failNth(CallKind::kRead, 1, EACCES);
  const FileRead read = refused.readUpTo(5);
  EXPECT_EQ(read.problem, "Permission denied");
  EXPECT_EQ(read.bytes, "");

  const QuietFile gone(SystemCalls::real(), dir.at("GONE"));
  EXPECT_FALSE(gone.isOpen());
  EXPECT_EQ(gone.problem(), SystemCalls::real().reason(ENOENT));
}

TEST(QuietFiles, TheChecksumIsTheCrcOfTheFileListedAndNoneOfAnother) {
  TempDir dir;
  dir.write("CHECK.TXT", "123456789");
  const std::string big = std::string(3 << 20, 'b') + "end";
  dir.write("BIG.BIN", big);
  const std::string check = dir.at("CHECK.TXT");
  const FileStatus listed = statusOf(check);
  FileStatus earlier = listed;
  earlier.modified -= 1000000000;
  FileStatus shorter = listed;
  shorter.size -= 1;
  FileStatus longer = listed;
  longer.size += 1;
  FileStatus another = listed;
  another.identity += 1;
  const struct {
    const char* label;
    std::string path;
    FileStatus listed;
    std::uint32_t crc;  // when there is no problem
    std::string problem;
  } cases[] = {
      {"the file as listed", check, listed, 0xCBF43926, ""},
      {"past one read", dir.at("BIG.BIN"), statusOf(dir.at("BIG.BIN")), crc32(0, big), ""},
      {"written since it was listed", check, earlier, 0, "it changed while it was read"},
      {"grown since", check, shorter, 0, "it changed while it was read"},
      {"cut since", check, longer, 0, "it changed while it was read"},
      {"another file by now", check, another, 0, "it changed while it was read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Checksum got = QuietFiles(SystemCalls::real()).checksum(c.path, c.listed);
    EXPECT_EQ(got.problem, c.problem);
    if (c.problem.empty()) {
      EXPECT_EQ(got.crc, c.crc);
    }
  }
  // Gone, or failing: the system's words (on Windows those of the call that failed).
  const std::string gone =
      QuietFiles(SystemCalls::real()).checksum(dir.at("GONE.TXT"), listed).problem;
  EXPECT_EQ(gone, SystemCalls::real().reason(ENOENT));
  testing::FaultyCalls failing;
  failing.failNth(CallKind::kRead, 1, EIO);
  EXPECT_EQ(QuietFiles(failing).checksum(check, listed).problem, "Input/output error");
}

TEST(QuietFiles, ReadsAFileToItsEndOrOneBytePastTheBound) {
  TempDir dir;
  constexpr std::size_t kLimit = 100000;
  for (const std::size_t size : {std::size_t{0}, std::size_t{16383}, std::size_t{16384},
                                 std::size_t{16385}, kLimit, kLimit + 1, kLimit + 2, 3 * kLimit}) {
    SCOPED_TRACE(size);
    std::string bytes(size, 'x');
    for (std::size_t i = 0; i < size; i += 997) bytes[i] = static_cast<char>('a' + i % 26);
    dir.write("FILE.TIC", bytes);
    const FileRead got = QuietFiles(SystemCalls::real()).readFile(dir.at("FILE.TIC"), kLimit);
    EXPECT_EQ(got.problem, "");
    EXPECT_EQ(got.bytes, bytes.substr(0, kLimit + 1));
  }
  const FileRead gone = QuietFiles(SystemCalls::real()).readFile(dir.at("GONE.TIC"), kLimit);
  const std::string problem = gone.problem;
  EXPECT_EQ(problem, SystemCalls::real().reason(ENOENT));
  EXPECT_EQ(gone.bytes, "");
  testing::FaultyCalls failing;
  failing.failNth(CallKind::kRead, 1, EACCES);
  EXPECT_EQ(QuietFiles(failing).readFile(dir.at("FILE.TIC"), kLimit).problem, "Permission denied");
}

TEST(QuietFiles, RunningOutOfMemoryWhileAFileIsOpenLeavesItClosed) {
  // Each read fails at each of its allocations in turn, until one needs no more.
  TempDir dir;
  // Named before any allocation fails.
  const std::string tic = dir.at("FILE.TIC");
  const std::string bin = dir.at("BIG.BIN");
  dir.write("FILE.TIC", std::string(100000, 't'));  // past the first room: grown twice
  dir.write("BIG.BIN", std::string((3 << 20) + 5, 'b'));
  const FileStatus big = statusOf(bin);
  const std::vector<std::pair<const char*, std::function<void(const QuietFiles&)>>> reads = {
      {"a file read whole", [&](const QuietFiles& files) { files.readFile(tic, 200000); }},
      {"a checksum", [&](const QuietFiles& files) { files.checksum(bin, big); }},
      {"a prefix",
       [&](const QuietFiles& files) {
         QuietFile file = files.open(bin);
         file.readUpTo(4096);
         file.changedSince(big);
       }},
  };
  for (const auto& [label, read] : reads) {
    long steps = 0;
    for (bool failed = true; failed;) {
      SCOPED_TRACE(std::string(label) + ", allocation " + std::to_string(steps + 1));
      testing::FaultyCalls calls;
      const QuietFiles files(calls);
      bool thrown = false;
      testing::failAllocation(++steps);
      try {
        read(files);
      } catch (const std::bad_alloc&) {
        thrown = true;
      }
      failed = testing::allocationFailed();
      testing::failAllocation(0);
      EXPECT_EQ(thrown, failed) << "a failed allocation that did not go through";
      EXPECT_EQ(calls.openHandles(), 0u) << "a file left open";
      EXPECT_GT(calls.calls(CallKind::kOpen), 0);
    }
    EXPECT_GT(steps, 1) << label;
  }
}

}  // namespace
}  // namespace tavlorn
