/*
 * Cuts lines out of a file image held in memory. classify has to run first, since it sets the end
 * of the text and the line-end style that readImageLine goes by. The reader returns the offset to
 * pass in for the next line. It takes plain lines in one step and leaves those with NULs or stray
 * line feeds to a slower loop.
 */
#include "primitives/line_reader.h"

#include <cstring>

#include "primitives/failure.h"
#include "primitives/text.h"

namespace tavlorn {

void FileImage::classify() {
  const void* eof = std::memchr(bytes.data(), 26, bytes.size());
  end = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - bytes.data())
            : bytes.size();
  // A single carriage return before the end makes CR the terminator; an image without one counts
  // as LF.
  lineFeedEnds = std::memchr(bytes.data(), '\r', end) == nullptr;
}

namespace {

void append(std::string& line, const char* from, std::size_t count) {
  if (line.size() + count > static_cast<std::size_t>(kMaxTextLength)) {
    throw Failure(Message::kOutOfStringSpace);
  }
  line.append(from, count);
}

}  // namespace

std::size_t readImageLine(const FileImage& image, std::size_t offset, std::string& line) {
  line.clear();
  const char* data = image.bytes.data();
  const std::size_t end = image.end;
  std::size_t at = offset;
  // The common case: a run of ordinary bytes up to the line's terminator.
  if (at < end) {
    const char terminator = image.lineFeedEnds ? '\n' : '\r';
    const void* found = std::memchr(data + at, terminator, end - at);
    const std::size_t stop =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : end;
    const std::size_t length = stop - at;
    // A NUL has to be dropped, and a line feed in a CR image may turn the next CR into text, so
    // either leaves the line to the loop below.
    if (std::memchr(data + at, '\0', length) == nullptr &&
        (image.lineFeedEnds || std::memchr(data + at, '\n', length) == nullptr)) {
      append(line, data + at, length);
      at = stop;
      if (at == end) return at;
      ++at;
      if (!image.lineFeedEnds && at < end && data[at] == '\n') ++at;
      return at;
    }
  }
  bool afterLineFeed = false;
  while (at < end) {
    // Take the run of ordinary bytes in one step.
    std::size_t run = at;
    while (run < end && data[run] != '\r' && data[run] != '\n' && data[run] != '\0') ++run;
    if (run > at) {
      append(line, data + at, run - at);
      afterLineFeed = false;
      at = run;
      continue;
    }
    const char c = data[at++];
    if (c == '\0') continue;  // dropped, as if it were not there
    if (c == '\n') {
      if (image.lineFeedEnds) return at;
      append(line, &c, 1);
      afterLineFeed = true;
      continue;
    }
    // A carriage return.
    if (afterLineFeed) {
      // In a CR image "a\n\rb\r" yields the line "a\n\rb": the CR right after a line feed is kept
      // as text.
      append(line, &c, 1);
      afterLineFeed = false;
      continue;
    }
    if (at < end && data[at] == '\n') ++at;
    return at;
  }
  return at;
}

}  // namespace tavlorn
