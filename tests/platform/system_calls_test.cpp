// The seam's calls where the two systems' own calls differ in form: the
// read position (lseek, SetFilePointerEx), libraries loaded at run time
// (dlopen, LoadLibraryExW) and names the program's bytes cannot spell.
#include "platform/system_calls.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/oem_text_windows.h"
#endif

#include <cerrno>
#include <string>

#include "platform/shared_library.h"
#include "support/run.h"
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
    EXPECT_TRUE(entries[0].shortForm);
    const int handle = os.openForReading(dir.at(entries[0].name));
    EXPECT_GE(handle, 0);
    if (handle >= 0) os.close(handle);
  } else {
    SCOPED_TRACE("a volume without short names");
    EXPECT_TRUE(entries[0].unspellable);
    EXPECT_FALSE(entries[0].shortForm);
  }
}

// ИГРЫ.ZIP, as Windows stores it, is the catalogue's bytes in the code page
// the names convert through, whatever the OEM code page of the system: a
// run in each of two code pages, of which at least one is not the OEM's.
TEST(ConvertNamesThrough, ListsLooksUpAndMakesNamesInTheCodePageGiven) {
  const struct {
    int codePage;
    std::string name;  // ИГРЫ.ZIP in it
  } cases[] = {{866, "\x88\x83\x90\x9B.ZIP"}, {1251, "\xC8\xC3\xD0\xDB.ZIP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    testing::TempDir dir;
    const std::filesystem::path wide =
        std::filesystem::path(dir.path()) / L"\u0418\u0413\u0420\u042B.ZIP";
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
    SystemCalls os;
    EXPECT_EQ(os.convertNamesThrough(c.codePage, dir.path()), dir.path());
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(os.listDirectory(dir.path(), entries), 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, c.name);
    EXPECT_FALSE(entries[0].unspellable);
    EXPECT_FALSE(entries[0].shortForm);
    EXPECT_EQ(os.codePageOfNames(dir.path()), c.codePage);
    // The program's own paths: the bytes as they are, not through the C
    // library's code page.
    const std::string in = dir.path() + "\\";
    FileStatus status;
    EXPECT_EQ(os.status(in + c.name, status), 0);
    // A file made by a name in that code page has the characters it means
    // there: byte 0x8C is М in 866, Њ in 1251.
    const int made = os.createForWriting(in + "\x8C" + c.name);
    ASSERT_GE(made, 0);
    os.close(made);
    const wchar_t first = c.codePage == 866 ? L'\u041C' : L'\u040A';
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.path()) /
                                        (first + std::wstring(L"\u0418\u0413\u0420\u042B.ZIP"))));
  }
}

// A CP866 catalogue on a Windows whose OEM code page may be another (437,
// 1251): with --codepage=866 its Cyrillic names are the files Windows holds
// under their Unicode names, present for /E, and an unlisted one is added
// under its CP866 name, not its short one.
TEST(ConvertNamesThrough, ARunInTheCodePageOfItsCataloguesFindsTheirFiles) {
  testing::TempDir dir;
  const std::filesystem::path in(dir.path());
  std::ofstream(in / L"\u0418\u0413\u0420\u042B.ZIP", std::ios::binary) << "a game";
  std::ofstream(in / L"\u041D\u041E\u0412\u041E\u0415.TXT", std::ios::binary) << "new";
  dir.write("FILES.BBS", "\x88\x83\x90\x9B.ZIP     games\r\nABSENT.ZIP   not there\r\n");
  const testing::RunResult run =
      testing::runProgramIn(dir.path(), {"/E", "--add-new", "--min-age=0", "--codepage=866"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(dir.read("FILES.BBS"),
            "\x88\x83\x90\x9B.ZIP     games\r\n\x8D\x8E\x82\x8E\x85.TXT    \r\n");
}

// The same catalogue where the names convert through 437, which has no
// Cyrillic letter: the listing gives the files by their short forms, so /E
// would drop the entry of a file that is there, and --add-new would add it
// again, blank. The catalogue is left as it is, with a line that names the
// code page; without --codepage it is the OEM code page's number.
TEST(ConvertNamesThrough, NamesTheCodePageCannotSpellLeaveTheCatalogueAsItIs) {
  const std::string catalogue = "\x88\x83\x90\x9B.ZIP     games\r\nA.ZIP        a\r\n";
  const struct {
    std::vector<std::string> arguments;
    int codePage;  // the one the line names
  } cases[] = {
      {{"/E", "--codepage=437"}, 437},
      {{"--add-new", "--min-age=0", "--codepage=437"}, 437},
      {{"/E"}, static_cast<int>(::GetOEMCP())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    if (c.codePage == 866 || c.codePage == 855) continue;  // an OEM code page that holds them
    testing::TempDir dir;
    const std::filesystem::path in(dir.path());
    std::ofstream(in / L"\u0418\u0413\u0420\u042B.ZIP", std::ios::binary) << "a game";
    std::ofstream(in / L"\u041D\u041E\u0412\u041E\u0415.TXT", std::ios::binary) << "new";
    dir.write("A.ZIP", "a");
    dir.write("FILES.BBS", catalogue);
    const testing::RunResult run = testing::runProgramIn(dir.path(), c.arguments);
    EXPECT_EQ(run.status, 4) << run.errors;
    EXPECT_EQ(run.errors, "tavlorn: FILES.BBS: 2 names cannot be spelt in code page " +
                              std::to_string(c.codePage) +
                              "; give the catalogue's code page with --codepage=N\n");
    EXPECT_EQ(dir.read("FILES.BBS"), catalogue);
    EXPECT_FALSE(dir.exists("FILES.BAK"));
  }
}

// Areas of code pages of their own (--codepage=GLOB=N) have their names in
// them: a CP866 area and a CP437 one in one walk, each finding its files.
TEST(ConvertNamesThrough, AnAreaOfACodePageOfItsOwnHasItsNamesInIt) {
  testing::TempDir dir;
  dir.makeDirectory("cyr");
  dir.makeDirectory("lat");
  const std::filesystem::path in(dir.path());
  std::ofstream(in / "cyr" / L"\u0418\u0413\u0420\u042B.ZIP", std::ios::binary) << "a game";
  std::ofstream(in / "lat" / L"\u00C4.ZIP", std::ios::binary) << "a game";
  const std::string cyr = "\x88\x83\x90\x9B.ZIP     games\r\n";
  const std::string lat = "\x8E.ZIP        games\r\n";
  dir.write("cyr/FILES.BBS", cyr + "ABSENT.ZIP   not there\r\n");
  dir.write("lat/FILES.BBS", lat + "ABSENT.ZIP   not there\r\n");
  const testing::RunResult run =
      testing::runProgramIn(dir.path(), {"/ALL", "/E", "--codepage=437", "--codepage=cyr=866"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(dir.read("cyr/FILES.BBS"), cyr);
  EXPECT_EQ(dir.read("lat/FILES.BBS"), lat);
}
#endif

}  // namespace
}  // namespace tavlorn
