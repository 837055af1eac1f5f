#include "files/line_reader.h"

#include <bit>
#include <cstring>
#include <limits>

#include "basic/byte_positions.h"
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

void append(std::string* line, const char* from, std::size_t count) {
  if (line == nullptr) return;
  if (line->size() + count > static_cast<std::size_t>(kMaxTextLength)) {
    throw Failure(ErrorCode::kOutOfStringSpace);
  }
  line->append(from, count);
}

// The slow path: byte by byte, for lines holding byte 0 or a line feed under
// the DOS rule. Without `line` it only finds where the next line starts.
std::size_t readSlowly(const FileImage& image, std::size_t offset, std::string* line) {
  if (line) line->clear();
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

// The line that starts at `offset`: returns it (a view into the image, or
// into `*scratch` when bytes had to be dropped) and advances `offset`.
// Without `scratch` only `offset` is advanced, and nothing can fail.
std::string_view scanLine(const FileImage& image, std::size_t& offset, std::string* scratch) {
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
    if (scratch && length > static_cast<std::size_t>(kMaxTextLength)) {
      throw Failure(ErrorCode::kOutOfStringSpace);
    }
    std::size_t next = stop;
    if (next < end) {
      ++next;
      if (!image.lineFeedEnds && next < end && data[next] == '\n') ++next;
    }
    offset = next;
    return std::string_view(data + at, length);
  }
  offset = readSlowly(image, at, scratch);
  return scratch ? std::string_view(*scratch) : std::string_view();
}

// The starts of the lines of data[0, end) where each `terminator` ends one,
// then `end`, into `starts`; `expected` terminators make its room. Right
// where nothing else ends a line, as classify() makes sure before it keeps them.
void plainLineStarts(const char* data, std::size_t end, char terminator, std::size_t expected,
                     LineStarts& starts) {
  starts.clear(end, expected + 2);
  for (std::size_t at = 0; at < end;) {
    starts.push_back(at);
    const void* found = std::memchr(data + at, terminator, end - at);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - data) + 1;
  }
  starts.push_back(end);
}

// What the pass that finds an image's line feeds tells of its lines.
struct LineScan {
  std::size_t lineFeeds = 0;
  std::size_t carriageReturns = 0;
  // Every line feed stands right after a carriage return.
  bool feedsAfterReturns = true;
  bool zeroOrEndMark = false;
};

// The starts of the lines of data[0, end) where each line feed ends one, then
// `end`, into `starts`, found 64 bytes at a time in the one pass that also
// finds the other bytes classify() decides by (`Bytes`: LineBytes or its
// wide form). The common DOS file is told apart from the rest without a
// second look: where there are as many carriage returns as line feeds and
// each line feed has one before it, every carriage return stands right
// before a line feed.
template <typename Bytes>
LineScan scanLinesWith(const char* data, std::size_t end, LineStarts& starts) {
  // Room for lines of 32 bytes on average; pages of it never used are never touched.
  starts.clear(end, end / 32 + 2);
  starts.push_back(0);
  LineScan scan;
  if (end == 0) return scan;
  // A line feed that the image begins with has no carriage return before it.
  bool paired = data[0] != '\n';
  Bytes bytes;
  std::size_t block = 0;
  for (; block + 64 <= end; block += 64) {
    std::uint64_t feeds = bytes.lineFeeds(data + block);
    if (feeds == 0) continue;
    starts.append(64, [&]<typename Offset>(Offset* next) {
      if (block == 0 && (feeds & 1) != 0) {
        *next++ = 1;
        feeds &= feeds - 1;
      }
      for (; feeds != 0; feeds &= feeds - 1) {
        const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(feeds));
        paired &= data[at - 1] == '\r';
        *next++ = static_cast<Offset>(at + 1);
      }
      return next;
    });
  }
  scan.lineFeeds = starts.size() - 1;
  scan.carriageReturns = bytes.carriageReturns();
  scan.zeroOrEndMark = bytes.heldZeroOrEndMark();
  for (; block < end; ++block) {
    const char c = data[block];
    if (c == '\r') ++scan.carriageReturns;
    if (c == '\0' || c == kEndMark) scan.zeroOrEndMark = true;
    if (c != '\n') continue;
    paired &= block == 0 || data[block - 1] == '\r';
    ++scan.lineFeeds;
    starts.push_back(block + 1);
  }
  // A line feed that ends the image starts no line.
  if (starts[starts.size() - 1] == end) starts.pop_back();
  starts.push_back(end);
  scan.feedsAfterReturns = paired;
  return scan;
}

#if defined(TAVLORN_WIDE_LINE_BYTES)
// The scan with the wide form inlined into code for the processors that have it.
[[gnu::target("avx2"), gnu::flatten]] LineScan scanLinesWide(const char* data, std::size_t end,
                                                             LineStarts& starts) {
  return scanLinesWith<WideLineBytes>(data, end, starts);
}
#endif

LineScan scanLines(const char* data, std::size_t end, LineStarts& starts) {
#if defined(TAVLORN_WIDE_LINE_BYTES)
  // A small file is scanned before the processor could be asked.
  constexpr std::size_t kWideFrom = 64 * 1024;
  if (end >= kWideFrom && wideLineBytesRun()) return scanLinesWide(data, end, starts);
#endif
  return scanLinesWith<LineBytes>(data, end, starts);
}

}  // namespace

void LineStarts::clear(std::size_t bytes, std::size_t expected) {
  wide_ = bytes > std::numeric_limits<std::uint32_t>::max();
  starts_.clear();
  wideStarts_.clear();
  if (wide_) {
    wideStarts_.reserve(expected);
  } else {
    starts_.reserve(expected);
  }
}

void FileImage::classify() {
  std::size_t padding = bytes.size();
  while (padding > 0 && isPadding(bytes[padding - 1])) --padding;
  const void* eof = std::memchr(bytes.data() + padding, kEndMark, bytes.size() - padding);
  end = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - bytes.data()) : bytes.size();
  const char* data = bytes.data();
  const LineScan scan = scanLines(data, end, lineStarts);
  lineFeedEnds = scan.carriageReturns == 0;
  plain = !scan.zeroOrEndMark;
  if (plain && lineFeedEnds) return;
  if (plain && scan.lineFeeds == 0) {
    // Carriage returns alone end the lines.
    plainLineStarts(data, end, '\r', scan.carriageReturns, lineStarts);
    return;
  }
  // Every line feed right after a carriage return, and no carriage return
  // elsewhere: the lines found are those of the DOS rule.
  plain = plain && scan.feedsAfterReturns && scan.carriageReturns == scan.lineFeeds;
  if (plain) return;
  // Line by line, by the rules of viewImageLine.
  lineStarts.clear(end, 0);
  for (std::size_t at = 0; at < end;) {
    lineStarts.push_back(at);
    scanLine(*this, at, nullptr);
  }
  lineStarts.push_back(end);
}

std::string_view viewImageLine(const FileImage& image, std::size_t& offset, std::string& scratch) {
  return scanLine(image, offset, &scratch);
}

std::string_view unplainImageLine(const FileImage& image, std::size_t index, std::string& scratch) {
  std::size_t start = image.lineStarts[index];
  return scanLine(image, start, &scratch);
}

std::optional<PlainLines> PlainLines::of(const FileImage& image) {
  const LineStarts& starts = image.lineStarts;
  if (!image.plain || starts.empty() || !starts.narrow()) return std::nullopt;
  PlainLines lines;
  lines.data_ = image.bytes.data();
  lines.starts_ = starts.narrow();
  const std::size_t count = image.lineCount();
  if (count == 0) return lines;
  lines.last_ = count - 1;
  // CR LF under the DOS rule where there are line feeds, else one byte.
  lines.lineEnd_ = !image.lineFeedEnds && count > 1 && image.bytes[starts[1] - 1] == '\n' ? 2 : 1;
  // The last line may end without a line end.
  const std::size_t start = starts[count - 1];
  std::size_t stop = starts[count];
  if (stop > start && image.bytes[stop - 1] == '\n') {
    stop -= image.lineFeedEnds ? 1 : 2;
  } else if (stop > start && image.bytes[stop - 1] == '\r') {
    --stop;
  }
  lines.lastStop_ = stop;
  return lines;
}

void failLineTooLong() {
  throw Failure(ErrorCode::kOutOfStringSpace);
}

std::vector<std::string> imageLines(const FileImage& image) {
  std::vector<std::string> lines;
  lines.reserve(image.lineCount());
  std::string scratch;
  for (std::size_t index = 0; index < image.lineCount(); ++index) {
    lines.emplace_back(imageLine(image, index, scratch));
  }
  return lines;
}

}  // namespace tavlorn
