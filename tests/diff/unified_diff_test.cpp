// The unified diff: exact text for small cases, a strict applier of our own over
// many generated pairs (which also checks that the diff stays small where the
// change is small), and the round trip through patch and git apply.
#include "diff/unified_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/corpus.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

// The diff as plain bytes.
std::string diffText(std::string_view before, std::string_view after, std::string_view oldLabel,
                     std::string_view newLabel, int context = 3) {
  std::string out;
  unifiedDiff(
      before, after, oldLabel, newLabel,
      [&](const DiffLine& line) { out.append(line.head).append(line.body).append(line.tail); },
      context);
  return out;
}

std::string diffOf(std::string_view before, std::string_view after, int context = 3,
                   std::string_view newLabel = "b/F") {
  return diffText(before, after, "a/F", newLabel, context);
}

// Lines with their ends; the last may lack one.
std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size() - 1) + 1;
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end);
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line;
  return bytes;
}

// ---------------------------------------------------------------------------
// Exact text.

struct ExactCase {
  const char* what;
  std::string before, after;
  std::string hunks;  // the expected diff after "--- a/F\n+++ <label>\n"
  int context = 3;
  std::string newLabel = "b/F";
};

TEST(UnifiedDiff, WritesTheTextGnuDiffWrites) {
  using namespace std::string_literals;
  const std::string nine = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
  const std::string eleven = nine + "10\n11\n";
  const ExactCase cases[] = {
      {"one line changed", nine, "1\n2\n3\n4\nfive\n6\n7\n8\n9\n",
       "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n"},
      {"a count of 1 is left out", "a\n", "b\n", "@@ -1 +1 @@\n-a\n+b\n"},
      {"insertion at the start", "a\nb\nc\nd\ne\n", "new\na\nb\nc\nd\ne\n",
       "@@ -1,3 +1,4 @@\n+new\n a\n b\n c\n"},
      {"insertion at the end", "a\nb\nc\nd\ne\n", "a\nb\nc\nd\ne\nnew\n",
       "@@ -3,3 +3,4 @@\n c\n d\n e\n+new\n"},
      {"insertion without context", "a\nb\nc\n", "a\nb\nX\nc\n", "@@ -2,0 +3 @@\n+X\n", 0},
      {"a negative context counts as none", "a\nb\nc\n", "a\nb\nX\nc\n", "@@ -2,0 +3 @@\n+X\n", -1},
      {"six lines between two changes: one hunk", eleven, "X\n2\n3\n4\n5\n6\n7\nY\n9\n10\n11\n",
       "@@ -1,11 +1,11 @@\n-1\n+X\n 2\n 3\n 4\n 5\n 6\n 7\n-8\n+Y\n 9\n 10\n 11\n"},
      {"seven lines between two changes: two hunks", eleven, "X\n2\n3\n4\n5\n6\n7\n8\nY\n10\n11\n",
       "@@ -1,4 +1,4 @@\n-1\n+X\n 2\n 3\n 4\n@@ -6,6 +6,6 @@\n 6\n 7\n 8\n-9\n+Y\n 10\n 11\n"},
      {"a deleted file", "a\nb\n", "", "@@ -1,2 +0,0 @@\n-a\n-b\n", 3, "/dev/null"},
      {"an empty file filled", "", "a\n", "@@ -0,0 +1 @@\n+a\n"},
      {"no final newline before", "a\nb", "a\nb\n",
       "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
      {"no final newline after", "a\nb\n", "a\nb",
       "@@ -1,2 +1,2 @@\n a\n-b\n+b\n\\ No newline at end of file\n"},
      {"no final newline on either side", "a\nb", "a\nc",
       "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n"
       "\\ No newline at end of file\n"},
      {"unchanged last line without newline as context", "a\nb\nc", "A\nb\nc",
       "@@ -1,3 +1,3 @@\n-a\n+A\n b\n c\n\\ No newline at end of file\n"},
      {"CR LF lines keep their CR", "a\r\nb\r\nc\r\n", "a\r\nb\nc\r\n",
       "@@ -1,3 +1,3 @@\n a\r\n-b\r\n+b\n c\r\n"},
      {"a lone CR is no line end", "a\rb\n", "a\rc\n", "@@ -1 +1 @@\n-a\rb\n+a\rc\n"},
      {"bytes of every kind pass through", "\x80\xff\n\x01\x1a\x1b[2J\n\0z\n"s,
       "\x80\xfe\n\x01\x1a\x1b[2J\n\0z\n"s,
       "@@ -1,3 +1,3 @@\n-\x80\xff\n+\x80\xfe\n \x01\x1a\x1b[2J\n \0z\n"s},
      {"lines that look like diff lines", "--- x\n+++ y\n@@ -1 +1 @@\n", "--- x\n@@ -1 +1 @@\n",
       "@@ -1,3 +1,2 @@\n --- x\n-+++ y\n @@ -1 +1 @@\n"},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(diffOf(c.before, c.after, c.context, c.newLabel),
              "--- a/F\n+++ " + c.newLabel + "\n" + c.hunks);
  }
}

TEST(UnifiedDiff, EqualBytesGiveNothing) {
  int calls = 0;
  const auto count = [&](const DiffLine&) { ++calls; };
  for (const std::string& bytes : {std::string(), std::string("a\r\nb"), std::string("x\n")}) {
    EXPECT_FALSE(unifiedDiff(bytes, bytes, "a/F", "b/F", count));
    EXPECT_EQ(calls, 0);
  }
  // A missing final newline alone is a difference.
  EXPECT_TRUE(unifiedDiff("a\n", "a", "a/F", "b/F", count));
  EXPECT_GT(calls, 0);
}

// The sink gets one whole line per call, in its parts, of the kind that its
// place in the diff gives it (a removed "-- x" reads "--- x" and is no file
// header).
TEST(UnifiedDiff, SinkGetsEachLineWithItsKind) {
  const std::string before = "-- x\nkeep\n++ y\nold";
  const std::string after = "keep\nnew";
  std::vector<std::pair<DiffLineKind, std::string>> got;
  ASSERT_TRUE(unifiedDiff(before, after, "a/F", "b/F", [&](const DiffLine& line) {
    got.emplace_back(line.kind,
                     std::string(line.head) + std::string(line.body) + std::string(line.tail));
  }));
  using K = DiffLineKind;
  const std::vector<std::pair<DiffLineKind, std::string>> expected = {
      {K::kFileHeader, "--- a/F\n"},
      {K::kFileHeader, "+++ b/F\n"},
      {K::kHunkHeader, "@@ -1,4 +1,2 @@\n"},
      {K::kRemoved, "--- x\n"},
      {K::kContext, " keep\n"},
      {K::kRemoved, "-++ y\n"},
      {K::kRemoved, "-old\n"},
      {K::kNoNewline, "\\ No newline at end of file\n"},
      {K::kAdded, "+new\n"},
      {K::kNoNewline, "\\ No newline at end of file\n"},
  };
  EXPECT_EQ(got, expected);
  std::string whole;
  for (const auto& line : got) whole += line.second;
  EXPECT_EQ(whole, diffOf(before, after));
}

// ---------------------------------------------------------------------------
// A strict applier: every hunk exactly where its header says, every context
// and removed line exactly as in `before`, counts exactly as in the headers,
// context within the bounds `context` sets. Returns the new bytes, or sets
// `fault`.

bool readNumber(std::string_view& text, long& number) {
  std::size_t digits = 0;
  number = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + (text[digits++] - '0');
  }
  text.remove_prefix(digits);
  return digits > 0;
}

// "l,s" or "l" (a count of 1), as the index of its first line.
bool readRange(std::string_view& text, long& first, long& count) {
  long start = 0;
  if (!readNumber(text, start)) return false;
  count = 1;
  if (!text.empty() && text[0] == ',') {
    text.remove_prefix(1);
    if (!readNumber(text, count)) return false;
  }
  first = count == 0 ? start : start - 1;
  return first >= 0;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The hunks of a diff applied one by one to the lines of `before`.
class StrictApplier {
 public:
  StrictApplier(const std::string& before, const std::string& diff, int context)
      : old_(linesOf(before)), lines_(linesOf(diff)), context_(context) {}

  // The new bytes; empty with `fault_` set where the diff is not strict.
  std::string apply() {
    if (lines_.size() < 3 || !startsWith(lines_[0], "--- a/F\n") ||
        !startsWith(lines_[1], "+++ ")) {
      fail("no file header");
      return {};
    }
    at_ = 2;
    while (at_ < lines_.size()) {
      if (!hunk()) return {};
    }
    for (; pos_ < old_.size(); ++pos_) out_ += old_[pos_];
    return out_;
  }

  std::string fault_;

 private:
  bool fail(const std::string& what) {
    fault_ = what + " at diff line " + std::to_string(at_ + 1);
    return false;
  }

  bool noNewline(std::size_t i) const {
    return i < lines_.size() && lines_[i] == "\\ No newline at end of file\n";
  }

  // The hunk whose header is at `at_`: the old lines before it copied, then
  // its own lines checked and applied.
  bool hunk() {
    std::string_view header = lines_[at_];
    long oldFirst = 0, oldCount = 0, newFirst = 0, newCount = 0;
    if (!startsWith(header, "@@ -")) return fail("no hunk header");
    header.remove_prefix(4);
    if (!readRange(header, oldFirst, oldCount) || !startsWith(header, " +")) {
      return fail("bad old range");
    }
    header.remove_prefix(2);
    if (!readRange(header, newFirst, newCount) || header != " @@\n") {
      return fail("bad new range");
    }
    if (oldFirst < static_cast<long>(pos_) ||
        oldFirst + oldCount > static_cast<long>(old_.size())) {
      return fail("hunk out of place");
    }
    for (; static_cast<long>(pos_) < oldFirst; ++pos_, ++outLines_) out_ += old_[pos_];
    if (newFirst != outLines_) return fail("new start does not follow");
    ++at_;
    return body(oldCount, newCount);
  }

  bool body(long oldCount, long newCount) {
    long oldSeen = 0, newSeen = 0, contextRun = 0, changes = 0;
    while (oldSeen < oldCount || newSeen < newCount) {
      if (at_ >= lines_.size()) return fail("hunk ends early");
      const char kind = lines_[at_][0];
      std::string text = lines_[at_].substr(1);
      if (noNewline(at_ + 1)) text.pop_back();
      if (kind == ' ' || kind == '-') {
        if (pos_ >= old_.size() || old_[pos_] != text) {
          return fail("line differs from old");
        }
        ++pos_, ++oldSeen;
      }
      if (kind == ' ' || kind == '+') out_ += text, ++newSeen, ++outLines_;
      if (kind != ' ' && kind != '-' && kind != '+') return fail("unknown line");
      if (kind == ' ') {
        ++contextRun;
      } else {
        if (contextRun > (changes == 0 ? context_ : 2 * context_)) {
          return fail("much context");
        }
        contextRun = 0;
        ++changes;
      }
      at_ += noNewline(at_ + 1) ? 2 : 1;
    }
    if (changes == 0 || contextRun > context_) {
      return fail("hunk without change or much context");
    }
    if (oldSeen != oldCount || newSeen != newCount) return fail("counts differ");
    return true;
  }

  const std::vector<std::string> old_;
  const std::vector<std::string> lines_;
  const int context_;
  std::size_t at_ = 0;   // next line of the diff
  std::size_t pos_ = 0;  // next line of `old_`
  long outLines_ = 0;
  std::string out_;
};

std::string applyStrictly(const std::string& before, const std::string& diff, int context,
                          std::string& fault) {
  if (!diff.empty() && diff.back() != '\n') {
    fault = "no final newline at diff line " + std::to_string(linesOf(diff).size() + 1);
    return {};
  }
  StrictApplier applier(before, diff, context);
  std::string out = applier.apply();
  fault = applier.fault_;
  return out;
}

// The changed lines of a diff: removed plus added.
long changedLines(const std::string& diff) {
  long changed = -2;  // the file header
  for (const std::string& line : linesOf(diff)) changed += line[0] == '-' || line[0] == '+';
  return changed;
}

// ---------------------------------------------------------------------------
// Generated pairs.

// Catalogue-like lines from a pool, so that some repeat: every byte but "\n",
// LF or CR LF ends, lines that look like diff lines, empty lines.
class LineMaker {
 public:
  explicit LineMaker(unsigned seed) : random_(seed) {}

  std::vector<std::string> pool(int size) {
    std::vector<std::string> lines;
    lines.reserve(size);
    for (int i = 0; i < size; ++i) lines.push_back(line());
    return lines;
  }

  std::vector<std::string> from(const std::vector<std::string>& pool, int count) {
    std::vector<std::string> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) lines.push_back(pool[below(pool.size())]);
    return lines;
  }

  std::size_t below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }
  bool chance(int percent) { return static_cast<int>(below(100)) < percent; }
  std::mt19937& random() { return random_; }

 private:
  std::string line() {
    static const char* const kLookAlikes[] = {
        "--- a/F", "+++ b/F", "@@ -1 +1 @@", "\\ No newline at end of file", "-", "+", ""};
    std::string text;
    if (chance(10)) {
      text = kLookAlikes[below(std::size(kLookAlikes))];
    } else {
      const std::size_t length = below(12);
      for (std::size_t i = 0; i < length; ++i) {
        char byte = static_cast<char>(chance(70) ? 'A' + below(26) : below(256));
        if (byte == '\n') byte = ' ';
        text += byte;
      }
    }
    return text + (chance(30) ? "\r\n" : "\n");
  }

  std::mt19937 random_;
};

struct Pair {
  std::string before, after;
  std::string newLabel = "b/F";
  long edits = -1;  // the number of one-line edits that made `after`, or -1
};

// One pair: a side of lines from a small, middling or large pool, and the
// other made from it by a shuffle, a sort, a few or many edits, doubling, or
// nothing at all.
Pair makePair(LineMaker& maker, int maxLines) {
  static const int kPools[] = {1, 3, 20, 1000};
  const std::vector<std::string> pool = maker.pool(kPools[maker.below(4)]);
  std::vector<std::string> before = maker.from(pool, static_cast<int>(maker.below(maxLines + 1)));
  std::vector<std::string> after = before;
  Pair pair;
  switch (maker.below(8)) {
    case 0: std::shuffle(after.begin(), after.end(), maker.random()); break;
    case 1: std::sort(after.begin(), after.end()); break;
    case 2:
    case 3: {
      pair.edits = 0;
      for (int n = static_cast<int>(maker.below(6)); n > 0; --n) {
        const std::size_t at = maker.below(after.size() + 1);
        const std::string line = maker.pool(1)[0];
        if (at == after.size() || maker.chance(33)) {
          after.insert(after.begin() + static_cast<std::ptrdiff_t>(at), line);
        } else if (maker.chance(50)) {
          after.erase(after.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
          after[at] = line;
          ++pair.edits;  // a replacement removes one line and adds one
        }
        ++pair.edits;
      }
      break;
    }
    case 4:
      for (int i = static_cast<int>(maker.below(maxLines)); i > 0; --i) {
        const auto at = static_cast<std::ptrdiff_t>(maker.below(after.size() + 1));
        after.insert(after.begin() + at, pool[maker.below(pool.size())]);
      }
      break;
    case 5: after.insert(after.end(), before.begin(), before.end()); break;
    case 6:
      after.clear();
      if (maker.chance(50)) pair.newLabel = "/dev/null";
      break;
    default: after = maker.from(pool, static_cast<int>(maker.below(maxLines + 1)));
  }
  if (maker.chance(50)) std::swap(before, after), pair.newLabel = "b/F";
  pair.before = joined(before);
  pair.after = joined(after);
  for (std::string* side : {&pair.before, &pair.after}) {
    if (!side->empty() && maker.chance(25)) side->pop_back();
  }
  if (pair.before.empty() && pair.after.empty()) pair.after = "x\n";
  if (pair.before == pair.after) pair.after += "y\n";
  return pair;
}

TEST(UnifiedDiff, GeneratedPairsApplyStrictlyAndSmallEditsGiveSmallDiffs) {
  LineMaker maker(20240607);
  for (int i = 0; i < 3000; ++i) {
    const Pair pair = makePair(maker, i % 10 == 0 ? 400 : 40);
    const int context = static_cast<int>(i % 5);
    SCOPED_TRACE("pair " + std::to_string(i));
    const std::string diff = diffOf(pair.before, pair.after, context, pair.newLabel);
    std::string fault;
    const std::string applied = applyStrictly(pair.before, diff, context, fault);
    ASSERT_EQ(fault, "") << diff;
    ASSERT_EQ(applied, pair.after) << diff;
    // A newline taken off a last line may add one removal and one addition.
    if (pair.edits >= 0) {
      EXPECT_LE(changedLines(diff), pair.edits + 2) << diff;
    }
  }
}

// Each way of finding what is common in one table: lines that are unique,
// lines that are rare (everything listed twice), and lines that are all
// frequent, where the bounded search takes over and, past its bound, splits
// where it got furthest.
TEST(UnifiedDiff, LargeInputsOfEveryKindApplyStrictly) {
  LineMaker maker(7);
  const std::vector<std::string> unique = maker.pool(6000);
  const std::vector<std::string> two = maker.pool(2);
  std::vector<std::string> doubled = unique;
  doubled.insert(doubled.end(), unique.begin(), unique.end());
  std::vector<std::string> shuffled = unique;
  std::shuffle(shuffled.begin(), shuffled.end(), maker.random());
  std::vector<std::string> sparse = unique;  // every third line of `unique` changed
  for (std::size_t i = 0; i < sparse.size(); i += 3) sparse[i] += "x";
  const std::vector<std::string> twoLines = maker.from(two, 6000);
  std::vector<std::string> tenEdits = twoLines;
  for (int e = 0; e < 10; ++e) tenEdits[maker.below(tenEdits.size())] = "edited\n";

  struct Large {
    const char* what;
    std::vector<std::string> before, after;
    long mostChanged;
  };
  const Large cases[] = {
      {"a shuffle of unique lines", unique, shuffled, 11500},
      {"every third line changed", unique, sparse, 4000},
      {"a file listed twice, once sorted", doubled, shuffled, 17800},
      {"ten edits among two frequent lines", twoLines, tenEdits, 20},
      {"two frequent lines, unrelated orders", twoLines, maker.from(two, 5000), 3600},
  };
  for (const Large& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = joined(c.before), after = joined(c.after);
    const std::string diff = diffOf(before, after);
    std::string fault;
    EXPECT_EQ(applyStrictly(before, diff, 3, fault), after);
    EXPECT_EQ(fault, "");
    EXPECT_LE(changedLines(diff), c.mostChanged);
  }
}

// ---------------------------------------------------------------------------
// The round trip through the tools the operator applies the diff with.

bool installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Git reads no configuration of this machine's and finds no repository above
// the directory.
std::string gitApply(const std::string& directory) {
  return "GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_CEILING_DIRECTORIES=" +
         quoted(directory.substr(0, directory.rfind('/'))) + " git apply tidy.patch";
}

// Applies `diff` to a FILES.BBS holding `before` with `command` run in its
// directory, as the operator would; the file must then hold `after`, or be
// gone when the diff deletes it, and nothing else may be left beside it.
void expectRoundTrip(const std::string& before, const std::string& after,
                     const std::string& newLabel, bool usePatch) {
  testing::TempDir dir;
  dir.write("FILES.BBS", before);
  const std::string diff = diffText(before, after, "a/FILES.BBS", newLabel);
  ASSERT_FALSE(diff.empty());
  dir.write("tidy.patch", diff);
  const std::string command =
      usePatch ? "patch -p1 -F0 --no-backup-if-mismatch < tidy.patch" : gitApply(dir.path());
  const int status =
      std::system(("cd " + quoted(dir.path()) + " && " + command + " >out.txt 2>&1").c_str());
  const std::string output = dir.read("out.txt");
  ASSERT_EQ(status, 0) << output << diff;
  EXPECT_EQ(output.find("Hunk"), std::string::npos) << output;  // no offset, no fuzz
  if (newLabel == "/dev/null") {
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"out.txt", "tidy.patch"}));
  } else {
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"FILES.BBS", "out.txt", "tidy.patch"}));
    EXPECT_EQ(dir.read("FILES.BBS"), after) << diff;
  }
}

void roundTripGeneratedPairs(bool usePatch) {
  LineMaker maker(usePatch ? 11 : 12);
  for (int i = 0; i < 80; ++i) {
    SCOPED_TRACE("pair " + std::to_string(i));
    Pair pair = makePair(maker, 60);
    if (pair.newLabel == "b/F") pair.newLabel = "b/FILES.BBS";
    expectRoundTrip(pair.before, pair.after, pair.newLabel, usePatch);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(UnifiedDiffRoundTrip, PatchMakesTheNewBytes) {
  if (!installed("patch")) GTEST_SKIP() << "patch is not installed; the round trip needs it";
  roundTripGeneratedPairs(true);
}

TEST(UnifiedDiffRoundTrip, GitApplyMakesTheNewBytes) {
  if (!installed("git")) GTEST_SKIP() << "git is not installed; the round trip needs it";
  roundTripGeneratedPairs(false);
}

// The corpus's catalogues against their lines sorted (the first run over an
// unsorted area), with every fifth line gone and one added, and deleted.
TEST(UnifiedDiffRoundTrip, CorpusCataloguesThroughPatchAndGit) {
  if (!installed("patch") || !installed("git")) {
    GTEST_SKIP() << "patch or git is not installed; the round trip needs both";
  }
  for (const testing::CorpusCatalogue& catalogue : testing::corpusCatalogues()) {
    const std::string before = testing::readFile(catalogue.path);
    std::vector<std::string> lines = linesOf(before);
    std::sort(lines.begin(), lines.end());
    const std::string sorted = joined(lines);
    std::vector<std::string> thinned;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i % 5 != 0) thinned.push_back(lines[i]);
    }
    thinned.insert(thinned.begin() + static_cast<std::ptrdiff_t>(thinned.size() / 2),
                   "NEW.ZIP     A new file\r\n");
    for (const bool usePatch : {true, false}) {
      SCOPED_TRACE(catalogue.label + (usePatch ? " with patch" : " with git apply"));
      if (sorted != before) expectRoundTrip(before, sorted, "b/FILES.BBS", usePatch);
      expectRoundTrip(before, joined(thinned), "b/FILES.BBS", usePatch);
      if (!before.empty()) expectRoundTrip(before, "", "/dev/null", usePatch);
    }
  }
}

}  // namespace
}  // namespace tavlorn
