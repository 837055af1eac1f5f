#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/code_page.h"

namespace tavlorn {

namespace {

// An iconv descriptor that closes itself.
class Converter {
 public:
  explicit Converter(const std::string& from) : handle_(::iconv_open("UTF-32LE", from.c_str())) {}
  ~Converter() {
    if (valid()) ::iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure is (iconv_t)-1
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // The character of `byte` on its own; kNoCharacter when it has none, and
  // `incomplete` set when the byte only begins a character.
  char32_t decode(unsigned char byte, bool& incomplete) {
    char in = static_cast<char>(byte);
    char out[8];
    char* inAt = &in;
    char* outAt = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(handle_, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
      incomplete = incomplete || errno == EINVAL;
      return kNoCharacter;
    }
    if (sizeof out - outLeft != 4) return kNoCharacter;
    const auto* b = reinterpret_cast<const unsigned char*>(out);
    return static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<char32_t>(b[3]) << 24);
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::optional<CodePage> systemCodePage(int number) {
  if (number <= 0) return std::nullopt;
  const std::string digits = std::to_string(number);
  // The names glibc and GNU libiconv know code pages by.
  for (const std::string& name : {"CP" + digits, "IBM" + digits, "WINDOWS-" + digits}) {
    Converter converter(name);
    if (!converter.valid()) continue;
    CodePage page;
    page.number = number;
    bool incomplete = false;
    for (int b = 0; b < 256; ++b) {
      page.characters[b] = converter.decode(static_cast<unsigned char>(b), incomplete);
      if (b >= 32 && b < 127 && page.characters[b] != static_cast<char32_t>(b)) return std::nullopt;
    }
    // A byte that only begins a character: a code page of more bytes than one.
    if (incomplete) return std::nullopt;
    return page;
  }
  return std::nullopt;
}

}  // namespace tavlorn
