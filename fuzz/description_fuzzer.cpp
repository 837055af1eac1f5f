// Reads a fuzzed archive from memory, and cleans the same bytes as a
// description member, and checks what must hold for every input.
#include <cstdint>
#include <string_view>

#include "archive/description.h"
#include "description_checks.h"

namespace {

// The most bytes of a member read, and so of its lines together.
constexpr std::size_t kMaxMemberBytes = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tavlorn::fuzzing::check;
  using tavlorn::fuzzing::checkLines;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using Kind = tavlorn::Description::Kind;
  const tavlorn::Description description = tavlorn::readArchiveDescriptionFrom(bytes);
  checkLines(description.lines, kMaxMemberBytes);
  check(description.problem.empty() || description.lines.empty(), "lines and a problem");
  check((description.kind == Kind::kLines) ==
            (!description.lines.empty() || description.linesPastBound > 0),
        "lines without the kind that has them, or that kind without lines");
  check(description.kind == Kind::kLines || description.linesPastBound == 0,
        "lines past the bound of no description");
  check(description.kind != Kind::kPassing || !description.problem.empty(),
        "a passing fault without its reason");
  tavlorn::fuzzing::checkMessage(description.problem, "a problem that is not one printable line");
  checkLines(tavlorn::descriptionLines(bytes.substr(0, kMaxMemberBytes)), kMaxMemberBytes);
  return 0;
}
