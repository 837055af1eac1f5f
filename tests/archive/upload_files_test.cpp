// Reading an upload for its checksum and the control files beside it.
#include "archive/upload_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "basic/crc32.h"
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

TEST(ChecksumOf, IsTheCrcOfTheFileListedAndNoneOfAnother) {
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
    const Checksum got = checksumOf(SystemCalls::real(), c.path, c.listed);
    EXPECT_EQ(got.problem, c.problem);
    if (c.problem.empty()) {
      EXPECT_EQ(got.crc, c.crc);
    }
  }
  // Gone, or failing: the system's words (on Windows those of the call that failed).
  const std::string gone = checksumOf(SystemCalls::real(), dir.at("GONE.TXT"), listed).problem;
  EXPECT_EQ(gone, SystemCalls::real().reason(ENOENT));
  testing::FaultyCalls failing;
  failing.failNth(CallKind::kRead, 1, EIO);
  EXPECT_EQ(checksumOf(failing, check, listed).problem, "Input/output error");
}

TEST(ReadControlFile, ReadsToTheEndOrOneBytePastTheBound) {
  TempDir dir;
  constexpr std::size_t kLimit = 100000;
  for (const std::size_t size : {std::size_t{0}, std::size_t{16383}, std::size_t{16384},
                                 std::size_t{16385}, kLimit, kLimit + 1, kLimit + 2, 3 * kLimit}) {
    SCOPED_TRACE(size);
    std::string bytes(size, 'x');
    for (std::size_t i = 0; i < size; i += 997) bytes[i] = static_cast<char>('a' + i % 26);
    dir.write("FILE.TIC", bytes);
    const ControlFile got = readControlFile(SystemCalls::real(), dir.at("FILE.TIC"), kLimit);
    EXPECT_EQ(got.problem, "");
    EXPECT_EQ(got.bytes, bytes.substr(0, kLimit + 1));
  }
  const ControlFile gone = readControlFile(SystemCalls::real(), dir.at("GONE.TIC"), kLimit);
  const std::string problem = gone.problem;
  EXPECT_EQ(problem, SystemCalls::real().reason(ENOENT));
  EXPECT_EQ(gone.bytes, "");
  testing::FaultyCalls failing;
  failing.failNth(CallKind::kRead, 1, EACCES);
  EXPECT_EQ(readControlFile(failing, dir.at("FILE.TIC"), kLimit).problem, "Permission denied");
}

TEST(TicFileNamesIn, FindsTheTicFilesOfADirectoryInByteOrder) {
  TempDir dir;
  for (const char* name : {"b.tic", "A.TIC", "C.Tic", ".TIC", "NOTES.TXT", "TIC", "XTIC"}) {
    dir.write(name, "x");
  }
  dir.makeDirectory("OLD.TIC");
  const ControlFileNames found = ticFileNamesIn(SystemCalls::real(), dir.path());
  EXPECT_EQ(found.problem, "");
  EXPECT_EQ(found.names, (std::vector<std::string>{"A.TIC", "C.Tic", "b.tic"}));
  const std::string unlisted = ticFileNamesIn(SystemCalls::real(), dir.at("none")).problem;
  EXPECT_EQ(unlisted, SystemCalls::real().reason(ENOENT));
}

}  // namespace
}  // namespace tavlorn
