// Archives for the tests made by the archivers of a DOS file area (arj, zip,
// 7z, lha) where they are installed, and ARJ archives of stored members
// written here with every header field a test may want to set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlorn::testing {

struct ToolFile {
  std::string name;  // "SUB/FILE_ID.DIZ" lies in a folder
  std::string bytes;
};

// The archive that `command` (the program and its options, "zip -q") makes
// when given the archive's name and then the names of `files`, written in a
// temporary directory first; nullopt where the program is not installed. A
// program that fails fails the test.
std::optional<std::string> archiveMadeBy(const std::vector<std::string>& command,
                                         const std::string& archiveName,
                                         const std::vector<ToolFile>& files);

inline constexpr char kNoArj[] = "arj is not installed (Debian package arj)";
inline constexpr char kNoZip[] = "zip is not installed (Debian package zip)";

// What zip makes of `files` behind the program `stub`, its offsets set as a
// self-extractor's are (zip -A); nullopt where zip is not installed.
std::optional<std::string> selfExtractingZip(const std::string& stub,
                                             const std::vector<ToolFile>& files);

// What `arj a -y <options>` makes of `files`.
std::optional<std::string> arjArchive(const std::vector<ToolFile>& files,
                                      const std::vector<std::string>& options = {});

// Made by arj 3.10 (arj a -m1, arj a -m4) of a FILE_ID.DIZ of the three
// lines kArjFixtureLines: the decoders' fixtures where arj is missing.
extern const std::string kArjMethod1Fixture;
extern const std::string kArjMethod4Fixture;
extern const std::vector<std::string> kArjFixtureLines;

// A member as its local header tells it, its packed bytes as they are.
struct ArjEntry {
  std::string name;
  std::string packed;
  std::optional<std::uint32_t> size;  // unset: the packed bytes' size
  std::optional<std::uint32_t> crc;   // unset: the CRC-32 of the packed bytes
  unsigned method = 0;
  unsigned flags = 0;
  unsigned type = 0;  // 0 binary, 1 text, 3 a folder
};

// An archive of `entries`: a main header, their local headers each followed
// by its packed bytes, and the end-of-archive header, every header's CRC
// right.
std::string writeArj(const std::vector<ArjEntry>& entries);

// The offset of the local header of the first member named `name` in an
// archive that writeArj or arj made, or std::string::npos.
std::size_t arjHeaderOf(const std::string& archive, const std::string& name);

}  // namespace tavlorn::testing
