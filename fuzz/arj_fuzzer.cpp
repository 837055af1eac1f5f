// Reads fuzzed bytes as an ARJ archive, as they are and with the CRC of
// every header made right (so that mutations get past the headers into the
// decoders), and checks what must hold for every input.
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/arj_reader.h"
#include "archive/byte_source.h"
#include "basic/crc32.h"
#include "description_checks.h"

namespace {

// The most bytes of a member kept, and so of its lines together.
constexpr std::size_t kMaxMemberBytes = 64 * 1024;

unsigned twoAt(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

void putFour(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// `archive` with the CRC of each basic and extended header it holds set to
// that of its bytes, walking them as a reader does (the main header has no
// packed bytes after it).
std::string withHeaderCrcs(std::string archive) {
  for (std::size_t at = 0, header = 0; at + 4 <= archive.size(); ++header) {
    const std::size_t size = twoAt(archive, at + 2);
    if (size == 0 || at + 4 + size + 4 > archive.size()) break;
    std::uint32_t packed = 0;
    if (header > 0 && size >= 16) {
      for (int i = 0; i < 4; ++i)
        packed |= std::uint32_t{static_cast<unsigned char>(archive[at + 4 + 12 + i])} << (8 * i);
    }
    putFour(archive, at + 4 + size,
            tavlorn::crc32(0, std::string_view(archive).substr(at + 4, size)));
    at += 4 + size + 4;
    for (std::size_t extended = 0;
         at + 2 <= archive.size() && (extended = twoAt(archive, at)) != 0;) {
      if (at + 2 + extended + 4 > archive.size()) return archive;
      putFour(archive, at + 2 + extended,
              tavlorn::crc32(0, std::string_view(archive).substr(at + 2, extended)));
      at += 2 + extended + 4;
    }
    at += 2 + packed;
  }
  return archive;
}

void checkDescription(const std::string& bytes) {
  using tavlorn::fuzzing::check;
  using Kind = tavlorn::Description::Kind;
  tavlorn::MemorySource source(bytes);
  const tavlorn::Description description = tavlorn::readArjDescription(source);
  tavlorn::fuzzing::checkLines(description.lines, kMaxMemberBytes);
  check(description.problem.empty() || description.lines.empty(), "lines and a problem");
  check((description.kind == Kind::kLines) == !description.lines.empty(),
        "lines without the kind that has them, or that kind without lines");
  check(description.kind != Kind::kPassing || !description.problem.empty(),
        "a passing fault without its reason");
  tavlorn::fuzzing::checkMessage(description.problem, "a problem that is not one printable line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  checkDescription(bytes);
  checkDescription(withHeaderCrcs(bytes));
  return 0;
}
