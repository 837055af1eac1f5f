// The code pages as the system's converter decodes them.
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace tavlorn {
namespace {

TEST(CodePage, IsTheSystemsSingleByteCodePage) {
  const struct {
    int number;
    unsigned char byte;
    char32_t character;
  } cases[] = {
      {437, 0x82, U'\u00E9'}, {437, 0xC9, U'\u2554'},  {437, 0xE0, U'\u03B1'},
      {850, 0xD1, U'\u00D0'}, {852, 0xA5, U'\u0105'},  {866, 0x8F, U'\u041F'},
      {866, 0xF0, U'\u0401'}, {1251, 0xC0, U'\u0410'}, {1251, 0xB9, U'\u2116'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const std::optional<CodePage> page = systemCodePage(c.number);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->number, c.number);
    EXPECT_EQ(page->characters[c.byte], c.character) << static_cast<int>(c.byte);
    for (int b = 32; b < 127; ++b) EXPECT_EQ(page->characters[b], static_cast<char32_t>(b));
  }
  // A byte CP1251 leaves out is no character, or at most a C1 control (as
  // some converters have it), which nothing shows.
  const char32_t none = systemCodePage(1251)->characters[0x98];
  EXPECT_TRUE(none == kNoCharacter || none == 0x98) << static_cast<unsigned>(none);
}

TEST(CodePage, RefusesWhatIsNoSingleByteCodePage) {
  for (const int number : {0, -866, 932, 65001, 99999}) {
    EXPECT_FALSE(systemCodePage(number)) << number;
  }
}

}  // namespace
}  // namespace tavlorn
