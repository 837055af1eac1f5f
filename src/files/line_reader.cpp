#include "files/line_reader.h"

#include <cstring>

#include "basic/failure.h"
#include "basic/text.h"

namespace tavlorn {

namespace {

constexpr char kEndMark = 26;

// What may stand after the end mark of a DOS-made file: more end marks and
// padding. Any other byte after a byte 26 was appended later and is kept.
bool isPadding(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == kEndMark || c == ' ';
}

// A byte 0, and a byte 26 that is no end mark, are dropped as if they were not there.
bool holdsDroppedByte(const char* data, std::size_t length) {
  return std::memchr(data, '\0', length) != nullptr ||
         std::memchr(data, kEndMark, length) != nullptr;
}

}  // namespace

void FileImage::classify() {
  std::size_t padding = bytes.size();
  while (padding > 0 && isPadding(bytes[padding - 1])) --padding;
  const void* eof = std::memchr(bytes.data() + padding, kEndMark, bytes.size() - padding);
  end = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - bytes.data()) : bytes.size();
  lineFeedEnds = std::memchr(bytes.data(), '\r', end) == nullptr;
  plain = !holdsDroppedByte(bytes.data(), end);
  if (plain && !lineFeedEnds) {
    const char* data = bytes.data();
    for (const char* at = data; plain;) {
      at = static_cast<const char*>(
          std::memchr(at, '\n', static_cast<std::size_t>(data + end - at)));
      if (at == nullptr) break;
      plain = at > data && at[-1] == '\r';
      ++at;
    }
  }
}

namespace {

void append(std::string& line, const char* from, std::size_t count) {
  if (line.size() + count > static_cast<std::size_t>(kMaxTextLength)) {
    throw Failure(ErrorCode::kOutOfStringSpace);
  }
  line.append(from, count);
}

}  // namespace

namespace {

// The slow path: byte by byte, for lines holding byte 0 or a line feed under
// the DOS rule.
std::size_t readSlowly(const FileImage& image, std::size_t offset, std::string& line) {
  line.clear();
  const char* data = image.bytes.data();
  const std::size_t end = image.end;
  std::size_t at = offset;
  bool afterLineFeed = false;
  while (at < end) {
    // Take the run of ordinary bytes in one step.
    std::size_t run = at;
    while (run < end && data[run] != '\r' && data[run] != '\n' && data[run] != '\0' &&
           data[run] != kEndMark) {
      ++run;
    }
    if (run > at) {
      append(line, data + at, run - at);
      afterLineFeed = false;
      at = run;
      continue;
    }
    const char c = data[at++];
    if (c == '\0' || c == kEndMark) continue;  // dropped, as if it were not there
    if (c == '\n') {
      if (image.lineFeedEnds) return at;
      append(line, &c, 1);
      afterLineFeed = true;
      continue;
    }
    // A carriage return.
    if (afterLineFeed) {
      append(line, &c, 1);
      afterLineFeed = false;
      continue;
    }
    if (at < end && data[at] == '\n') ++at;
    return at;
  }
  return at;
}

}  // namespace

std::string_view viewImageLine(const FileImage& image, std::size_t& offset, std::string& scratch) {
  const char* data = image.bytes.data();
  const std::size_t end = image.end;
  const std::size_t at = offset;
  if (at >= end) return {};
  // The common case: ordinary bytes up to the terminator.
  const char terminator = image.lineFeedEnds ? '\n' : '\r';
  const void* found = std::memchr(data + at, terminator, end - at);
  const std::size_t stop =
      found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : end;
  const std::size_t length = stop - at;
  if (image.plain || (!holdsDroppedByte(data + at, length) &&
                      (image.lineFeedEnds || std::memchr(data + at, '\n', length) == nullptr))) {
    if (length > static_cast<std::size_t>(kMaxTextLength))
      throw Failure(ErrorCode::kOutOfStringSpace);
    std::size_t next = stop;
    if (next < end) {
      ++next;
      if (!image.lineFeedEnds && next < end && data[next] == '\n') ++next;
    }
    offset = next;
    return std::string_view(data + at, length);
  }
  offset = readSlowly(image, at, scratch);
  return scratch;
}

std::size_t readImageLine(const FileImage& image, std::size_t offset, std::string& line) {
  std::string scratch;
  const std::string_view view = viewImageLine(image, offset, scratch);
  if (view.data() == scratch.data()) {
    line.swap(scratch);
  } else {
    line.assign(view);
  }
  return offset;
}

std::vector<std::string> imageLines(const FileImage& image) {
  std::vector<std::string> lines;
  for (std::size_t offset = 0; offset < image.end;) {
    lines.emplace_back();
    offset = readImageLine(image, offset, lines.back());
  }
  return lines;
}

}  // namespace tavlorn
