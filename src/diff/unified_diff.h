// The unified diff from a catalogue's current bytes to the bytes tavlorn would
// write, in the form that `patch -p1` and `git apply` take. Pure: no file or
// console access.
#pragma once

#include <functional>
#include <string_view>

namespace tavlorn {

// What a line of diff output is, for a renderer that colours it as git does.
enum class DiffLineKind { kFileHeader, kHunkHeader, kContext, kRemoved, kAdded, kNoNewline };

// One line of diff output in the three parts it is made of, one after the
// other: a head ("-", "+", " ", "--- ", a hunk header), the bytes of the line
// it shows, and a final "\n" that those lack (or nothing). Together they end
// in "\n". Valid only during the call that gets it.
struct DiffLine {
  DiffLineKind kind;
  std::string_view head, body, tail;
};

// Receives the diff line by line.
using DiffSink = std::function<void(const DiffLine&)>;

// Diffs `before` against `after`, both raw bytes: a line is the bytes up to and
// including "\n" (a CR LF line keeps its CR), and the last line may lack "\n".
// Emits nothing and returns false when they are equal. Otherwise emits
// "--- <oldLabel>\n", "+++ <newLabel>\n" and the hunks with `context` lines of
// context (a negative value counts as 0), and returns true. A label is written
// as given ("a/games/FILES.BBS", "/dev/null").
bool unifiedDiff(std::string_view before, std::string_view after, std::string_view oldLabel,
                 std::string_view newLabel, const DiffSink& sink, int context = 3);

}  // namespace tavlorn
