// The lines of standard error: the terminal's byte rule, and held back while
// the screen is drawn on the same terminal.
#include "screen/error_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/string_sink.h"

namespace tavlorn {
namespace {

TEST(ErrorForm, NoControlByteGoesOutRaw) {
  using CS = CharacterSet;
  const struct {
    const char* label;
    std::string text;
    CharacterSet shown;
    std::string expected;
  } cases[] = {
      {"C0 controls and 127, the line end kept", "a\x1B[2J\tb\x7F\x07\n", CS::kUtf8, "a?[2J?b??\n"},
      {"a name in UTF-8 stays", "tavlorn: игры/FILES.BBS: x\n", CS::kUtf8,
       "tavlorn: игры/FILES.BBS: x\n"},
      {"a C1 control written in UTF-8 (U+009B)",
       "a\xC2\x9B"
       "2Jb",
       CS::kUtf8, "a?2Jb"},
      {"U+00A0 and on are characters", "\xC2\xA0\xC3\xA9", CS::kUtf8, "\xC2\xA0\xC3\xA9"},
      {"CP866 bytes: 128 to 159 as ?, the rest as their characters",
       "\x88\x83\x90\x9B \xA8\xA3\xE0\xEB", CS::kUtf8, "???? игры"},
      {"a lone CSI byte",
       "x\x9B"
       "2J",
       CS::kUtf8, "x?2J"},
      {"a UTF-8 directory and a CP866 name on one line", "игры/\x9B\xA8.ZIP", CS::kUtf8,
       "игры/?и.ZIP"},
      {"an overlong form is no UTF-8: CP866 bytes", "\xC0\x80", CS::kUtf8, "\u2514?"},
      {"a DOS code page: its letters as they are", "\x88\x9B\xA8 \x1B", CS::kDosCodePage,
       "\x88\x9B\xA8 ?"},
      {"any other set: nothing from 128 on", "\xA8\x9B и", CS::kOther, "?? ??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(errorForm(c.text, c.shown, Glyphs()), c.expected);
  }
}

TEST(ErrorLines, AreHeldBackUntilTheScreenIsFinishedWhereTheyShareATerminal) {
  for (const bool holdBack : {false, true}) {
    SCOPED_TRACE(holdBack ? "one terminal" : "apart");
    std::string written;
    const Screen screen;
    ErrorLines lines(std::make_unique<testing::SharedSink>(written), CharacterSet::kUtf8, holdBack,
                     screen);
    lines.write("tavlorn: first\x1B\n");
    lines.write("tavlorn: second\n");
    EXPECT_EQ(written, holdBack ? "" : "tavlorn: first?\ntavlorn: second\n");
    lines.flush();
    EXPECT_EQ(written, "tavlorn: first?\ntavlorn: second\n");
    // The screen is finished: from now on each line goes out at once.
    lines.write("tavlorn: third\n");
    EXPECT_EQ(written, "tavlorn: first?\ntavlorn: second\ntavlorn: third\n");
  }
}

// A line shows its bytes in the code page the console shows when it is
// written, also one the console was told after the lines were made.
TEST(ErrorLines, ShowTheConsolesCodePageAsItIsWhenALineIsWritten) {
  const std::optional<CodePage> cp437 = systemCodePage(437);
  ASSERT_TRUE(cp437) << "the system has no code page 437";
  std::string written;
  Console console;
  ErrorLines lines(std::make_unique<testing::SharedSink>(written), CharacterSet::kUtf8, false,
                   console.screen());
  lines.write("\xA0\xE0\n");
  console.showIn(Glyphs(*cp437));
  lines.write("\xA0\xE0\n");
  EXPECT_EQ(written, "ар\náα\n");
}

}  // namespace
}  // namespace tavlorn
