// The seam's calls where the two systems' own calls differ in form: the
// read position (lseek, SetFilePointerEx) and libraries loaded at run time
// (dlopen, LoadLibraryExW).
#include "platform/system_calls.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavlorn
