// Reads a fuzzed archive from memory, and cleans the same bytes as a
// description member, and checks what must hold for every input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "archive/description.h"

namespace {

// The most bytes of a member read, and so of its lines together.
constexpr std::size_t kMaxMemberBytes = 64 * 1024;

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "INVARIANT BROKEN: %s\n", what);
  std::abort();
}

void checkLines(const std::vector<std::string>& lines) {
  check(lines.size() <= tavlorn::kMaxDescriptionLines, "more lines than the limit");
  check(lines.empty() || (!lines.front().empty() && !lines.back().empty()),
        "an empty first or last line");
  std::size_t total = 0;
  for (const std::string& line : lines) {
    total += line.size();
    for (char c : line) {
      const unsigned char byte = static_cast<unsigned char>(c);
      check(byte == '\t' || (byte >= 32 && byte != 127), "a control byte in a line");
    }
    check(line.empty() || (line.back() != ' ' && line.back() != '\t'), "a trailing blank");
  }
  check(total <= kMaxMemberBytes, "more bytes than a member is read");
  // Clean lines joined by line ends are clean already.
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  check(tavlorn::descriptionLines(joined) == lines, "cleaning clean lines changed them");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using Kind = tavlorn::Description::Kind;
  const tavlorn::Description description = tavlorn::readArchiveDescriptionFrom(bytes);
  checkLines(description.lines);
  check(description.problem.empty() || description.lines.empty(), "lines and a problem");
  check((description.kind == Kind::kLines) == !description.lines.empty(),
        "lines without the kind that has them, or that kind without lines");
  check(description.kind != Kind::kPassing || !description.problem.empty(),
        "a passing fault without its reason");
  for (char c : description.problem) {
    const unsigned char byte = static_cast<unsigned char>(c);
    check(byte >= 32 && byte < 127, "a problem that is not one printable line");
  }
  checkLines(tavlorn::descriptionLines(bytes.substr(0, kMaxMemberBytes)));
  return 0;
}
