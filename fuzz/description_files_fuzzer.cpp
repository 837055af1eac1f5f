// Reads fuzzed bytes as a .TIC file and as a DESCRIPT.ION, the files beside
// an upload that describe it, and checks what must hold for every input.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "archive/descript_ion.h"
#include "archive/tic_file.h"
#include "basic/text.h"
#include "description_checks.h"

namespace {

using tavlorn::fuzzing::check;
using tavlorn::fuzzing::checkLines;

// A name as the reader keeps it: no line end, no byte 26, no blank or tab
// at either end.
void checkName(const std::string& name, std::size_t most) {
  check(name.size() <= most, "a name longer than what was read");
  check(name.find_first_of("\r\n\x1A") == std::string::npos, "a line end or byte 26 in a name");
  check(tavlorn::trimBlanksAndTabs(name) == name, "a blank or tab around a name");
}

std::string printed(const char* format, std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void checkTicFile(std::string_view bytes) {
  const tavlorn::TicFile tic = tavlorn::readTicFile(bytes);
  const std::size_t most = std::min(bytes.size(), tavlorn::kMaxTicBytes);
  checkLines(tic.description, most);
  checkName(tic.file, most);
  checkName(tic.longName, most);
  check(tic.file.empty() || tic.names(tic.file), "a file that does not name its File");
  check(tic.longName.empty() || tic.names(tic.longName), "a file that does not name its LFile");
  tavlorn::fuzzing::checkMessage(tic.unusable, "a reason that is not one printable line");
  check(tic.unusable.empty() || !tic.crc || !tic.size, "unusable with both values read");
  // The values read are read back from the forms that file echoes write.
  if (tic.crc) {
    for (const char* format : {"Crc %08" PRIX64 "\r\n", "crc %" PRIx64 "\n"}) {
      check(tavlorn::readTicFile(printed(format, *tic.crc)).crc == tic.crc,
            "a CRC that does not read back");
    }
  }
  if (tic.size) {
    check(tavlorn::readTicFile(printed("Size %" PRIu64 "\r\n", *tic.size)).size == tic.size,
          "a size that does not read back");
  }
  // The first lines count, whatever follows them.
  const tavlorn::TicFile first =
      tavlorn::readTicFile("File PROBE.ZIP\r\nCrc 0000abcd\r\n" + std::string(bytes));
  check(first.file == "PROBE.ZIP" && first.crc == 0xABCD, "a later line overrode the first");
}

// The names that the lines of `bytes` begin with, as a caller would look
// them up: up to the first blank, and between quotes.
std::vector<std::string> namesIn(std::string_view bytes) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    const std::string_view line = bytes.substr(at, end - at);
    names.emplace_back(line.substr(0, line.find_first_of(" \t")));
    if (line.starts_with('"')) names.emplace_back(line.substr(1, line.find('"', 1) - 1));
    at = end + 1;
  }
  return names;
}

void checkDescriptIon(std::string_view bytes) {
  const tavlorn::DirectoryDescriptions descriptions = tavlorn::readDescriptIon(bytes);
  const std::size_t most = std::min(bytes.size(), tavlorn::kMaxDescriptIonBytes);
  for (const std::string& name : namesIn(bytes)) {
    const std::vector<std::string> lines = descriptions.linesFor(name);
    check(lines.size() <= 1 || bytes.find("\x04\xC2") != std::string_view::npos,
          "more than one line for a name where no description ends in Total Commander's mark");
    checkLines(lines, most);
    check(descriptions.linesFor(tavlorn::upperCase(name)) == lines, "a look-up that minds case");
  }
  // The first line for a name counts, whatever follows it.
  const tavlorn::DirectoryDescriptions first =
      tavlorn::readDescriptIon("\"Fuzz Probe.zip\" probe\r\n" + std::string(bytes));
  check(first.linesFor("FUZZ PROBE.ZIP") == std::vector<std::string>{"probe"},
        "a later line overrode the first");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkTicFile(bytes);
  checkDescriptIon(bytes);
  return 0;
}
