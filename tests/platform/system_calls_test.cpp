// The seam's calls where the two systems' own calls differ in form: the
// read position (lseek, SetFilePointerEx), libraries loaded at run time
// (dlopen, LoadLibraryExW) and names the program's bytes cannot spell.
#include "platform/system_calls.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <vector>

#include "platform/oem_text_windows.h"
#endif

#include <cerrno>
#include <string>

#include "platform/shared_library.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using From = SystemCalls::SeekFrom;

TEST(Seek, MovesFromEachOriginAndRefusesAPlaceBeforeTheStart) {
  testing::TempDir dir;
  dir.write("TEN", "0123456789");
  SystemCalls& os = SystemCalls::real();
  const int handle = os.openForReading(dir.at("TEN"));
  ASSERT_GE(handle, 0);
  struct Step {
    std::int64_t offset;
    From from;
    std::int64_t position;  // -1: refused with EINVAL, the position kept
    char next;              // the byte read there; 0: the end of the file
  } steps[] = {
      {4, From::kStart, 4, '4'},   {2, From::kCurrent, 7, '7'},  {-3, From::kEnd, 7, '7'},
      {-1, From::kStart, -1, '8'}, {-9, From::kCurrent, 0, '0'}, {0, From::kEnd, 10, 0},
      {5, From::kEnd, 15, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.offset) + " from " +
                 std::to_string(static_cast<int>(step.from)));
    errno = 0;
    EXPECT_EQ(os.seek(handle, step.offset, step.from), step.position);
    if (step.position < 0) {
      EXPECT_EQ(errno, EINVAL);
    }
    char byte = 0;
    EXPECT_EQ(os.read(handle, &byte, 1), step.next == 0 ? 0 : 1);
    EXPECT_EQ(byte, step.next);
  }
  EXPECT_EQ(os.close(handle), 0);
  EXPECT_LT(os.seek(handle, 0, From::kStart), 0);  // a closed handle
}

TEST(SharedLibrary, AMissingLibraryIsNamedInTheFailure) {
  std::string failure;
  EXPECT_EQ(loadSharedLibrary("tavlorn-no-such-library.dll.so", failure), nullptr);
  EXPECT_NE(failure.find("tavlorn-no-such-library.dll.so"), std::string::npos) << failure;
}

#ifdef _WIN32
// A name that no OEM code page holds (an emoji) is listed by its short form
// where the volume keeps one, which then opens the file, and is marked as
// one the program's bytes cannot spell where the volume keeps none.
TEST(ListDirectory, ANameOutsideTheCodePageIsItsShortFormOrMarked) {
  testing::TempDir dir;
  const std::wstring wide = std::filesystem::path(dir.path()).wstring() + L"\\GAME\U0001F600.ZIP";
  const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ::CloseHandle(file);
  wchar_t shortPath[MAX_PATH] = {};
  const DWORD length = ::GetShortPathNameW(wide.c_str(), shortPath, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::wstring shortName = std::filesystem::path(shortPath).filename().wstring();
  SystemCalls& os = SystemCalls::real();
  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(os.listDirectory(dir.path(), entries), 0);
  ASSERT_EQ(entries.size(), 1u);
  if (shortName != L"GAME\U0001F600.ZIP") {
    SCOPED_TRACE("a volume with short names");
    EXPECT_EQ(entries[0].name, oemFromWide(shortName));
    EXPECT_FALSE(entries[0].unspellable);
    const int handle = os.openForReading(dir.at(entries[0].name));
    EXPECT_GE(handle, 0);
    if (handle >= 0) os.close(handle);
  } else {
    SCOPED_TRACE("a volume without short names");
    EXPECT_TRUE(entries[0].unspellable);
  }
}
#endif

}  // namespace
}  // namespace tavlorn
