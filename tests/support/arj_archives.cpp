#include "support/arj_archives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "basic/crc32.h"
#include "support/temp_dir.h"

namespace tavlorn::testing {
namespace {

void putTwo(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void putFour(std::string& out, std::uint32_t value) {
  putTwo(out, value & 0xFFFF);
  putTwo(out, value >> 16);
}
unsigned twoAt(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
std::uint32_t fourAt(const std::string& bytes, std::size_t at) {
  return twoAt(bytes, at) | std::uint32_t{twoAt(bytes, at + 2)} << 16;
}

// A header: its basic header (the 30 bytes of fixed fields, then the name
// and an empty comment), its CRC, and no extended header.
std::string header(const std::string& fields, const std::string& name) {
  const std::string basic = fields + name + '\0' + '\0';
  std::string out = "\x60\xEA";
  putTwo(out, static_cast<unsigned>(basic.size()));
  out += basic;
  putFour(out, crc32(0, basic));
  putTwo(out, 0);
  return out;
}

// The fixed fields: first header size, archiver version, the version needed,
// the host (MS-DOS), flags, method, file type, password modifier, time,
// packed size, original size, CRC-32, name position, attributes, host data.
std::string fields(unsigned flags, unsigned method, unsigned type, std::uint32_t packed,
                   std::uint32_t size, std::uint32_t crc) {
  std::string out;
  for (const unsigned byte : {30U, 11U, 1U, 0U, flags, method, type, 0U}) {
    out += static_cast<char>(byte);
  }
  putFour(out, 0x5A2B6C3DU);
  putFour(out, packed);
  putFour(out, size);
  putFour(out, crc);
  putTwo(out, 0);
  putTwo(out, 0x20);
  putTwo(out, 0);
  return out;
}

std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

bool installed(const std::string& program) {
#ifdef _WIN32
  (void)program;
  return false;
#else
  return std::system(("command -v " + quoted(program) + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  }
  return bytes;
}

}  // namespace

std::optional<std::string> archiveMadeBy(const std::vector<std::string>& command,
                                         const std::string& archiveName,
                                         const std::vector<ToolFile>& files) {
  if (!installed(command.at(0))) return std::nullopt;
  TempDir dir;
  std::string line = "cd " + quoted(dir.path()) + " &&";
  for (const std::string& word : command) line += " " + quoted(word);
  line += " " + quoted(archiveName);
  for (const ToolFile& file : files) {
    std::filesystem::create_directories(std::filesystem::path(dir.at(file.name)).parent_path());
    dir.write(file.name, file.bytes);
    line += " " + quoted(file.name);
  }
  line += " >/dev/null 2>&1 </dev/null";
  if (std::system(line.c_str()) != 0) {
    ADD_FAILURE() << "the archiver failed: " << line;
    return std::string();
  }
  return dir.read(archiveName);
}

std::optional<std::string> selfExtractingZip(const std::string& stub,
                                             const std::vector<ToolFile>& files) {
  const std::optional<std::string> zip = archiveMadeBy({"zip", "-q"}, "ARCHIVE.ZIP", files);
  if (!zip) return std::nullopt;
  TempDir dir;
  dir.write("SFX.EXE", stub + *zip);
  const std::string line = "cd " + quoted(dir.path()) + " && zip -q -A SFX.EXE >/dev/null 2>&1";
  if (std::system(line.c_str()) != 0) {
    ADD_FAILURE() << "zip -A failed";
    return std::string();
  }
  return dir.read("SFX.EXE");
}

std::optional<std::string> arjArchive(const std::vector<ToolFile>& files,
                                      const std::vector<std::string>& options) {
  std::vector<std::string> command = {"arj", "a", "-y"};
  command.insert(command.end(), options.begin(), options.end());
  return archiveMadeBy(command, "ARCHIVE.ARJ", files);
}

const std::string kArjMethod1Fixture = fromHex(
    "60ea2a00220b01021000027793133b6b93133b6b00000000000000000000000000000000000046312e41524a"
    "000027c1cc47000060ea3b002e0b01021001009393133b6b3d0000006f000000c7bbaea00000a41100000000"
    "000093133b6b93133b6b0000000046494c455f49442e44495a0000cb5557cb000000324a76b128e6741dffb3"
    "ca56db6dab84e0e83a987b87c75743ad01bbfca863a52673b0bf33e0483256ae1d0c12f87f3461a37b83ae09"
    "9b6f90ed180060ea0000");
const std::string kArjMethod4Fixture = fromHex(
    "60ea2a00220b01021000027793133b6b93133b6b00000000000000000000000000000000000046342e41524a"
    "000080eef415000060ea3b002e0b01021004009393133b6b3d0000006f000000c7bbaea00000a41100000000"
    "000093133b6b93133b6b0000000046494c455f49442e44495a0000a55a64cc0000299c0c26332880846c309c"
    "ce86539080ec31170c0402d101ccd06f379d04074341944061361a4ca6e3983415ed098db027364093b06c2c"
    "ec108841a0a060ea0000");
const std::vector<std::string> kArjFixtureLines = {"Space Blaster v1.0 - shoot the aliens",
                                                   "Space Blaster v1.0 - shoot them all",
                                                   "Shoot the aliens, shoot them all!"};

std::string writeArj(const std::vector<ArjEntry>& entries) {
  std::string out = header(fields(0, 0, 2, 0, 0, 0), "TEST.ARJ");
  for (const ArjEntry& entry : entries) {
    const auto packed = static_cast<std::uint32_t>(entry.packed.size());
    out += header(fields(entry.flags, entry.method, entry.type, packed, entry.size.value_or(packed),
                         entry.crc.value_or(crc32(0, entry.packed))),
                  entry.name);
    out += entry.packed;
  }
  return out + "\x60\xEA" + std::string(2, '\0');
}

std::size_t arjHeaderOf(const std::string& archive, const std::string& name) {
  // Past a header at `at` and its extended headers; its packed bytes follow.
  const auto pastHeader = [&archive](std::size_t at) {
    at += 4 + twoAt(archive, at + 2) + 4;
    for (std::size_t size = 0; (size = twoAt(archive, at)) != 0;) at += 2 + size + 4;
    return at + 2;
  };
  for (std::size_t at = pastHeader(0); at + 4 <= archive.size() && twoAt(archive, at + 2) != 0;) {
    const std::size_t basic = at + 4;
    const std::size_t nameAt = basic + static_cast<unsigned char>(archive[basic]);
    if (archive.compare(nameAt, name.size() + 1, name + '\0') == 0) return at;
    at = pastHeader(at) + fourAt(archive, basic + 12);
  }
  return std::string::npos;
}

}  // namespace tavlorn::testing
