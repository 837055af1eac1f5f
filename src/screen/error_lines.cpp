#include "screen/error_lines.h"

namespace tavlorn {

namespace {

// The length of the UTF-8 character that starts at `at`, or 0 when none
// does (a stray continuation byte, an overlong form, a surrogate, a cut end).
std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char first = byte(0);
  std::size_t length = 0;
  char32_t c = 0;
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2, c = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, c = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, c = first & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return length;
}

bool isControl(unsigned char byte) {
  return (byte < 32 && byte != '\n') || byte == 127;
}

}  // namespace

std::string errorForm(std::string_view text, CharacterSet shown, const Glyphs& glyphs) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = shown == CharacterSet::kUtf8 ? utf8Length(text, at) : 0;
    if (length > 1) {
      // U+0080 to U+009F are written C2 80 to C2 9F.
      const bool c1 = byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
      if (c1) {
        out.push_back('?');
      } else {
        out.append(text.substr(at, length));
      }
      at += length;
      continue;
    }
    if (isControl(byte) || (byte >= 128 && byte < 160 && shown != CharacterSet::kDosCodePage)) {
      out.push_back('?');
    } else if (byte < 128) {
      out.push_back(static_cast<char>(byte));
    } else {
      out.append(glyphs.displayForm(byte, shown));
    }
    ++at;
  }
  return out;
}

ErrorLines::ErrorLines(std::unique_ptr<ByteSink> sink, CharacterSet shown, bool holdBack,
                       const Screen& screen)
    : sink_(std::move(sink)), shown_(shown), holdBack_(holdBack), screen_(screen) {}

void ErrorLines::write(std::string_view bytes) {
  const std::string shown = errorForm(bytes, shown_, screen_.glyphs());
  if (holdBack_) {
    held_.append(shown);
  } else {
    sink_->write(shown);
  }
}

void ErrorLines::flush() {
  holdBack_ = false;
  if (held_.empty()) return;
  sink_->write(held_);
  held_.clear();
}

std::unique_ptr<ErrorLines> makeStandardErrorLines(const TerminalFacts& facts,
                                                   const Screen& screen) {
  return std::make_unique<ErrorLines>(standardErrorSink(), facts.errorCharacterSet,
                                      facts.errorIsTerminal && facts.outputIsTerminal, screen);
}

}  // namespace tavlorn
