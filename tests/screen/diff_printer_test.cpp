#include "screen/diff_printer.h"

#include <gtest/gtest.h>

#include "support/string_sink.h"

namespace tavlorn {
namespace {

std::string printed(DiffStyle style, DiffLineKind kind, std::string_view line) {
  testing::StringSink sink;
  {
    DiffPrinter printer(sink, style, Glyphs());
    printer.print(kind, line);
  }
  return sink.bytes();
}

TEST(DiffPrinter, RawForAPipeAndShownForAPerson) {
  const DiffStyle raw;
  const DiffStyle colour{true, true, CharacterSet::kUtf8};
  const DiffStyle plain{true, false, CharacterSet::kUtf8};
  const DiffStyle ascii{true, true, CharacterSet::kOther};
  const struct {
    const char* label;
    DiffStyle style;
    DiffLineKind kind;
    std::string line;
    std::string expected;
  } cases[] = {
      {"a pipe gets the bytes", raw, DiffLineKind::kRemoved, "-A \x85\a\r\n", "-A \x85\a\r\n"},
      {"removed in red, CR LF is the line end", colour, DiffLineKind::kRemoved, "-A.ZIP\r\n",
       "\x1b[31m-A.ZIP\x1b[m\n"},
      {"added in green", colour, DiffLineKind::kAdded, "+B\n", "\x1b[32m+B\x1b[m\n"},
      {"hunk headers in cyan", colour, DiffLineKind::kHunkHeader, "@@ -1 +1 @@\n",
       "\x1b[36m@@ -1 +1 @@\x1b[m\n"},
      {"file headers bold", colour, DiffLineKind::kFileHeader, "--- a/F\n",
       "\x1b[1m--- a/F\x1b[m\n"},
      {"context plain", colour, DiffLineKind::kContext, " C\n", " C\n"},
      {"CP866 as UTF-8, control bytes as glyphs", plain, DiffLineKind::kAdded, "+\x85\x1b[2J\n",
       "+Е←[2J\n"},
      {"no UTF-8: '?' for both", ascii, DiffLineKind::kContext,
       " \x9b"
       "2J\a\n",
       " ?2J?\n"},
      {"the last line without a line end", plain, DiffLineKind::kContext, " end", " end\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(printed(c.style, c.kind, c.line), c.expected);
    // The same line in the parts the diff hands over prints the same.
    const std::string_view line = c.line;
    const bool ended = line.ends_with('\n');
    const DiffLine parts{c.kind, line.substr(0, 1), line.substr(1, line.size() - (ended ? 2 : 1)),
                         ended ? "\n" : ""};
    testing::StringSink sink;
    {
      DiffPrinter printer(sink, c.style, Glyphs());
      printer.print(parts);
    }
    EXPECT_EQ(sink.bytes(), c.expected);
  }
}

// A pipe gets every byte in order however the lines fall against the
// printer's buffer: lines that fill it to the byte, cross its end, and one
// longer than the whole buffer, in parts and whole.
TEST(DiffPrinter, APipeGetsEveryByteWhereverTheBufferFills) {
  std::string expected;
  testing::StringSink sink;
  {
    DiffPrinter printer(sink, DiffStyle{}, Glyphs());
    std::string body;
    for (int i = 0; i < 3000; ++i) {
      body.assign(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
      const std::string_view tail = i % 2 == 0 ? "\r\n" : "\n";
      printer.print(DiffLine{DiffLineKind::kAdded, "+", body, tail});
      expected += "+" + body + std::string(tail);
      if (i == 1500) {
        const std::string longLine = "-" + std::string(70 * 1024, 'L') + "\n";
        printer.print(DiffLineKind::kRemoved, longLine);
        expected += longLine;
      }
    }
    const std::string exact(64 * 1024 - 1, 'x');
    printer.print(DiffLine{DiffLineKind::kContext, " ", exact, ""});
    expected += " " + exact;
  }
  EXPECT_EQ(sink.bytes(), expected);
}

}  // namespace
}  // namespace tavlorn
