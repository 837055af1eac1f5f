// The description of an uploaded file, taken from the FILE_ID.DIZ or DESC.SDI
// at the top level of the archive it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system_calls.h"

namespace tavlorn {

struct ArchiveDescription {
  std::vector<std::string> lines;  // the description lines, cleaned as descriptionLines does
  std::string problem;             // empty, or why the archive could not be read (one line)
};

// Looks for FILE_ID.DIZ, else DESC.SDI, at the top level of the archive at
// `path` (names compared ignoring ASCII case). A file that is no archive gives
// no lines and no problem; a damaged, encrypted or truncated one, or one that
// passes a search bound, gives no lines and a problem. A problem is never set
// together with lines. Never throws.
ArchiveDescription readArchiveDescription(SystemCalls& os, const std::string& path);

// Reads descriptions through the system-call seam for the floors above,
// which never speak to it themselves.
class ArchiveReader {
 public:
  explicit ArchiveReader(SystemCalls& os) : os_(os) {}
  ArchiveDescription describe(const std::string& path) const {
    return readArchiveDescription(os_, path);
  }

 private:
  SystemCalls& os_;
};

// The same on an archive held in memory: the description fuzzer's way in.
ArchiveDescription readArchiveDescriptionFrom(std::string_view bytes);

// A member's raw bytes as description lines: CR LF, LF and CR end lines, a
// byte 26 ends the text, bytes below 32 other than tab and 127 are dropped,
// trailing blanks and tabs trimmed, leading and trailing empty lines dropped,
// and at most kMaxDescriptionLines lines taken.
std::vector<std::string> descriptionLines(std::string_view bytes);

// The most lines taken from a description member.
constexpr std::size_t kMaxDescriptionLines = 20;

}  // namespace tavlorn
