// One pass with one way back: a * that fails later is tried one byte
// further, and only the last * is ever taken back, because all that an
// earlier * could still give, the later one gives too. No pattern, however
// many stars it holds, costs more than its length times the name's.
#include "files/name_pattern.h"

#include <cstddef>

namespace tavlorn {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

unsigned char otherCase(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 'a' + 'A');
  if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte - 'A' + 'a');
  return byte;
}

// The position of the ] that closes the set opened at `open`, or kNone.
// `lastClose`, the pattern's last ], spares a [ that stands for itself a
// search to the pattern's end at every try.
std::size_t setEnd(std::string_view pattern, std::size_t open, std::size_t lastClose) {
  std::size_t at = open + 1;
  if (at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^')) ++at;
  if (at < pattern.size() && pattern[at] == ']') ++at;
  return lastClose == kNone || lastClose < at ? kNone : pattern.find(']', at);
}

// Whether `byte` is one of the set `members` (what stands between [ and ],
// negation included).
bool inSet(std::string_view members, unsigned char byte) {
  const bool negated = !members.empty() && (members[0] == '!' || members[0] == '^');
  if (negated) members.remove_prefix(1);
  const unsigned char cases[] = {byte, otherCase(byte)};
  bool found = false;
  for (std::size_t at = 0; at < members.size() && !found; ++at) {
    const auto low = static_cast<unsigned char>(members[at]);
    auto high = low;
    if (at + 2 < members.size() && members[at + 1] == '-') {
      high = static_cast<unsigned char>(members[at + 2]);
      at += 2;
    }
    for (unsigned char c : cases) found = found || (c >= low && c <= high);
  }
  return found != negated;
}

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t afterStar = kNone;  // where the pattern goes on after the last * passed
  std::size_t starName = 0;       // the first name byte that * does not cover yet
  const std::size_t lastClose = pattern.rfind(']');
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      afterStar = ++p;
      starName = n;
      continue;
    }
    if (p < pattern.size()) {
      const auto byte = static_cast<unsigned char>(name[n]);
      const std::size_t close = pattern[p] == '[' ? setEnd(pattern, p, lastClose) : kNone;
      bool matched = false;
      std::size_t next = p + 1;
      if (pattern[p] == '?') {
        matched = true;
      } else if (close != kNone) {
        matched = inSet(pattern.substr(p + 1, close - p - 1), byte);
        next = close + 1;
      } else {
        const auto want = static_cast<unsigned char>(pattern[p]);
        matched = byte == want || otherCase(byte) == want;
      }
      if (matched) {
        p = next;
        ++n;
        continue;
      }
    }
    if (afterStar == kNone) return false;
    p = afterStar;
    n = ++starName;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool matchesArea(std::string_view pattern, std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view directory =
      slash == std::string_view::npos ? std::string_view(".") : path.substr(0, slash);
  for (std::size_t end = directory.find('/');; end = directory.find('/', end + 1)) {
    if (matchesPattern(pattern, directory.substr(0, end))) return true;
    if (end == std::string_view::npos) return false;
  }
}

const CodePage* codePageOfArea(const std::vector<AreaCodePage>& pages, std::string_view path) {
  for (const AreaCodePage& page : pages) {
    if (matchesArea(page.pattern, path)) return &page.codePage;
  }
  return nullptr;
}

}  // namespace tavlorn
