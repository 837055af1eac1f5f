#include "basic/text.h"

#include <algorithm>
#include <cstring>

#include "basic/failure.h"

namespace tavlorn {

void failIllegalCall(SourceLocation caller) {
  throw Failure(ErrorCode::kIllegalFunctionCall, caller);
}

int compareText(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common > 0) {
    // memcmp compares as unsigned char, which is the order we want.
    const int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Text blanks(std::int64_t count) {
  if (count < 0) throw Failure(ErrorCode::kIllegalFunctionCall);
  if (count > kMaxTextLength) throw Failure(ErrorCode::kIllegalFunctionCall);
  return Text(static_cast<std::size_t>(count), ' ');
}

Text joinText(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > static_cast<std::size_t>(kMaxTextLength)) {
    throw Failure(ErrorCode::kIllegalFunctionCall);
  }
  Text joined;
  joined.reserve(a.size() + b.size());
  joined.append(a).append(b);
  return joined;
}

Text joinText(std::string_view a, std::string_view b, std::string_view c) {
  return joinText(joinText(a, b), c);
}

std::vector<std::string> splitAt(std::string_view text, std::string_view separators) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (separators.find(c) != std::string_view::npos) {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

Text upperCase(std::string_view text) {
  Text upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace tavlorn
