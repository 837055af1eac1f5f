#include "diff/unified_diff.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "basic/byte_positions.h"

namespace tavlorn {
namespace {

// Lines, the places where they start and diagonals are numbers of type
// Index: four bytes where both texts together are below 512 MiB (every
// catalogue's diff), which halves the tables a diff of fifty thousand lines
// holds, eight beyond.

// One side of the diff, split into lines.
template <typename Index>
struct Side {
  std::string_view bytes;
  std::vector<Index> starts;           // line i is bytes[starts[i], starts[i + 1])
  std::vector<std::uint32_t> ids;      // equal lines, and only they, have equal ids
  std::vector<unsigned char> changed;  // 1 for a line the diff removes (or adds)

  explicit Side(std::string_view text) : bytes(text) {
    // Room for lines of 32 bytes on average (a catalogue's are longer), so
    // that the table is seldom copied as it grows; untouched room costs nothing.
    starts.reserve(text.size() / 32 + 16);
    starts.push_back(0);
    const char* data = text.data();
    const Index size = static_cast<Index>(text.size());
    Index block = 0;
    for (; block + 64 <= size; block += 64) {
      for (std::uint64_t feeds = positionsOf(data + block, '\n'); feeds != 0; feeds &= feeds - 1) {
        starts.push_back(block + std::countr_zero(feeds) + 1);
      }
    }
    for (; block < size; ++block) {
      if (data[block] == '\n') starts.push_back(block + 1);
    }
    if (starts.back() != size) starts.push_back(size);
    ids.resize(lines());
    changed.assign(lines(), 0);
  }
  Index lines() const { return static_cast<Index>(starts.size()) - 1; }
  // A view made directly: substr() would check the bounds that starts[]
  // already keeps, on every use of every line.
  std::string_view line(Index i) const {
    return {bytes.data() + starts[i], static_cast<std::size_t>(starts[i + 1] - starts[i])};
  }
};

// Two independent lanes of multiply and shift, so that a long line does not
// wait on one chain of multiplications.
inline std::uint64_t hashBytes(std::string_view bytes) {
  constexpr std::uint64_t kOne = 0x9E3779B97F4A7C15ull, kTwo = 0xD6E8FEB86659FD93ull;
  const auto word = [&](std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, size);
    return value;
  };
  std::uint64_t one = bytes.size() * kOne, two = kTwo;
  std::size_t at = 0;
  for (; at + 16 <= bytes.size(); at += 16) {
    one = (one ^ word(at, 8)) * kOne;
    two = (two ^ word(at + 8, 8)) * kTwo;
    one ^= one >> 29;
    two ^= two >> 31;
  }
  if (at + 8 <= bytes.size()) {
    one = (one ^ word(at, 8)) * kOne;
    one ^= one >> 29;
    at += 8;
  }
  // The last bytes, fewer than eight: read as the eight that end the line
  // where it has them (equal lines still read equal words), else in pieces
  // of fixed size, so that no line costs a call of memcpy.
  const std::size_t rest = bytes.size() - at;
  std::uint64_t last = 0;
  if (rest != 0 && bytes.size() >= 8) {
    last = word(bytes.size() - 8, 8) >> (8 * (8 - rest));
  } else {
    if (rest & 4) last = word(at, 4), at += 4;
    if (rest & 2) last = (last << 16) | word(at, 2), at += 2;
    if (rest & 1) last = (last << 8) | word(at, 1);
  }
  two = (two ^ last) * kTwo;
  std::uint64_t hash = (one ^ (two >> 32) ^ (two << 32)) * kOne;
  return hash ^ (hash >> 32);
}

// Gives both sides' lines their ids, so that the algorithm compares numbers,
// and returns how many distinct lines there are. Open addressing on a hash;
// lines whose hashes agree are compared byte for byte. Each line's hash is
// taken a few lines ahead of its use, so that its slot can be fetched from
// memory meanwhile. The first line of each id is kept as its number among
// both sides' lines: four bytes where its text would take sixteen.
template <typename Index>
std::uint32_t numberLines(Side<Index>& a, Side<Index>& b) {
  struct Slot {
    std::uint32_t check;      // the hash's upper half
    std::uint32_t idPlusOne;  // 0: empty
  };
  const std::size_t total =
      static_cast<std::size_t>(a.lines()) + static_cast<std::size_t>(b.lines());
  std::size_t capacity = 16;
  while (capacity < total * 5 / 4) capacity *= 2;
  const std::size_t mask = capacity - 1;
  std::vector<Slot> slots(capacity, Slot{0, 0});
  std::vector<std::uint32_t> firstOf;  // by id: its first line, a's lines counted first
  firstOf.reserve(total);
  const auto textOf = [&](std::uint32_t line) {
    const auto first = static_cast<std::uint32_t>(a.lines());
    return line < first ? a.line(line) : b.line(line - first);
  };
  constexpr Index kAhead = 8;
  std::uint64_t ahead[kAhead];
  for (Side<Index>* side : {&a, &b}) {
    const Index lines = side->lines();
    const std::uint32_t before = side == &a ? 0 : static_cast<std::uint32_t>(a.lines());
    for (Index i = 0; i < std::min(kAhead, lines); ++i) ahead[i] = hashBytes(side->line(i));
    for (Index i = 0; i < lines; ++i) {
      const std::uint64_t hash = ahead[i % kAhead];
      if (i + kAhead < lines) {
        ahead[i % kAhead] = hashBytes(side->line(i + kAhead));
        __builtin_prefetch(&slots[ahead[i % kAhead] & mask]);
      }
      const std::string_view text = side->line(i);
      const auto check = static_cast<std::uint32_t>(hash >> 32);
      for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        Slot& slot = slots[s];
        if (slot.idPlusOne == 0) {
          firstOf.push_back(before + static_cast<std::uint32_t>(i));
          slot = Slot{check, static_cast<std::uint32_t>(firstOf.size())};
        } else if (slot.check != check || textOf(firstOf[slot.idPlusOne - 1]) != text) {
          continue;
        }
        side->ids[i] = slot.idPlusOne - 1;
        break;
      }
    }
  }
  return static_cast<std::uint32_t>(firstOf.size());
}

// A region still to be diffed: lines [a0, a1) of A against [b0, b1) of B.
template <typename Index>
struct Region {
  Index a0, a1, b0, b1;
};

// A line of A and a line of B, or a point (x, y) on an edit path.
template <typename Index>
struct Pair {
  Index a, b;
};

// Myers' search for the middle of a shortest edit path through a region,
// from both ends at once in linear space. By diagonal d = x - y, forward[d]
// is the furthest x that the search from the top has reached with the edits
// spent so far, backward[d] the least x that the search from the bottom has.
template <typename Index>
class MiddleSearch {
 public:
  MiddleSearch(const Side<Index>& a, const Side<Index>& b, const Region<Index>& r, Index* forward,
               Index* backward)
      : a_(a),
        b_(b),
        r_(r),
        fd_(forward),
        bd_(backward),
        dmin_(r.a0 - r.b1),
        dmax_(r.a1 - r.b0),
        fmin_(r.a0 - r.b0),
        fmax_(fmin_),
        bmin_(r.a1 - r.b1),
        bmax_(bmin_),
        odd_(((fmin_ - bmin_) & 1) != 0) {
    fd_[fmin_] = r.a0;
    bd_[bmin_] = r.a1;
  }

  // Spends one more edit from the top; true, with the point in `middle`, once
  // this search overlaps the one from the bottom.
  bool stepForward(Pair<Index>& middle) {
    widen(fmin_, fmax_, fd_, -1);
    // Locals, as the compiler must assume that stores to fd alias the members.
    const Index xlim = r_.a1, ylim = r_.b1, lo = fmin_, hi = fmax_, bmin = bmin_, bmax = bmax_;
    const Index* bd = bd_;
    Index* fd = fd_;
    for (Index d = hi; d >= lo; d -= 2) {
      const Index tlo = fd[d - 1], thi = fd[d + 1];
      Index x = tlo < thi ? thi : tlo + 1;
      Index y = x - d;
      while (x < xlim && y < ylim && same(x, y)) ++x, ++y;
      fd[d] = x;
      if (odd_ && bmin <= d && d <= bmax && bd[d] <= x) return meet(middle, x, y);
    }
    return false;
  }

  // Spends one more edit from the bottom; true, with the point in `middle`,
  // once this search overlaps the one from the top.
  bool stepBackward(Pair<Index>& middle) {
    widen(bmin_, bmax_, bd_, kFar);
    const Index xoff = r_.a0, yoff = r_.b0, lo = bmin_, hi = bmax_, fmin = fmin_, fmax = fmax_;
    const Index* fd = fd_;
    Index* bd = bd_;
    for (Index d = hi; d >= lo; d -= 2) {
      const Index tlo = bd[d - 1], thi = bd[d + 1];
      Index x = tlo < thi ? tlo : thi - 1;
      Index y = x - d;
      while (xoff < x && yoff < y && same(x - 1, y - 1)) --x, --y;
      bd[d] = x;
      if (!odd_ && fmin <= d && d <= fmax && x <= fd[d]) return meet(middle, x, y);
    }
    return false;
  }

  // Where to split when the search gives up: the point of either search that
  // got furthest from its end, as GNU diff chooses it.
  Pair<Index> furthest() const {
    const Index xoff = r_.a0, xlim = r_.a1, yoff = r_.b0, ylim = r_.b1;
    Index fxybest = -1, fxbest = 0;
    for (Index d = fmax_; d >= fmin_; d -= 2) {
      Index x = std::min(fd_[d], xlim);
      Index y = x - d;
      if (ylim < y) x = ylim + d, y = ylim;
      if (fxybest < x + y) fxybest = x + y, fxbest = x;
    }
    Index bxybest = kFar, bxbest = 0;
    for (Index d = bmax_; d >= bmin_; d -= 2) {
      Index x = std::max(xoff, bd_[d]);
      Index y = x - d;
      if (y < yoff) x = yoff + d, y = yoff;
      if (x + y < bxybest) bxybest = x + y, bxbest = x;
    }
    if ((xlim + ylim) - bxybest < fxybest - (xoff + yoff))
      return Pair<Index>{fxbest, fxybest - fxbest};
    return Pair<Index>{bxbest, bxybest - bxbest};
  }

 private:
  static constexpr Index kFar = std::numeric_limits<Index>::max();

  bool same(Index i, Index j) const { return a_.ids[i] == b_.ids[j]; }

  static bool meet(Pair<Index>& middle, Index x, Index y) {
    middle = Pair<Index>{x, y};
    return true;
  }

  // Takes in the diagonals one more edit can reach, [lo - 1, hi + 1] within
  // the region, their outer neighbours marked as not reached (`outside`).
  void widen(Index& lo, Index& hi, Index* reached, Index outside) const {
    if (lo > dmin_) {
      reached[--lo - 1] = outside;
    } else {
      ++lo;
    }
    if (hi < dmax_) {
      reached[++hi + 1] = outside;
    } else {
      --hi;
    }
  }

  const Side<Index>& a_;
  const Side<Index>& b_;
  const Region<Index> r_;
  Index* fd_;
  Index* bd_;
  const Index dmin_, dmax_;  // the region's diagonals
  Index fmin_, fmax_;        // the diagonals the forward search has reached
  Index bmin_, bmax_;        // and those of the backward search
  const bool odd_;           // the searches can meet only after a forward step
};

// Marks the lines that differ. Patience diff: the lines that occur once on
// each side of a region anchor it through their longest sequence in the same
// order on both sides, and the gaps between anchors are regions again. A
// region without such lines but with lines in common is split by Myers'
// middle snake, with a bound on its cost. Work is a stack of regions rather
// than recursion, so that no input can exhaust the call stack.
template <typename Index>
class Differ {
 public:
  Differ(Side<Index>& a, Side<Index>& b, std::uint32_t distinct)
      : a_(a),
        b_(b),
        countA_(distinct, 0),
        countB_(distinct, 0),
        // Written before they are read: not cleared first, and the search
        // paths only once a region needs them (most never do).
        whereA_(std::make_unique_for_overwrite<Index[]>(distinct)) {
    // As GNU diff bounds its search: about the square root of the size.
    Index bound = 1;
    for (Index diagonals = a.lines() + b.lines() + 3; diagonals != 0; diagonals >>= 2) bound <<= 1;
    tooExpensive_ = std::max<Index>(256, bound);
    // A region's anchors are at most the lines of its shorter side: room for
    // them all at once rather than copies as they grow.
    const auto most = static_cast<std::size_t>(std::min(a.lines(), b.lines()));
    pairs_.reserve(most);
    tails_.reserve(most);
    tailsA_.reserve(most);
    links_.reserve(most);
  }

  void run() {
    todo_.push_back(Region<Index>{0, a_.lines(), 0, b_.lines()});
    while (!todo_.empty()) {
      Region<Index> r = todo_.back();
      todo_.pop_back();
      trimEqualEnds(r);
      if (r.a0 == r.a1 || r.b0 == r.b1) {
        markChanged(r);
      } else {
        anchor(r);
      }
    }
  }

 private:
  bool same(Index i, Index j) const { return a_.ids[i] == b_.ids[j]; }

  void trimEqualEnds(Region<Index>& r) const {
    while (r.a0 < r.a1 && r.b0 < r.b1 && same(r.a0, r.b0)) ++r.a0, ++r.b0;
    while (r.a0 < r.a1 && r.b0 < r.b1 && same(r.a1 - 1, r.b1 - 1)) --r.a1, --r.b1;
  }

  void markChanged(const Region<Index>& r) {
    std::fill(a_.changed.begin() + r.a0, a_.changed.begin() + r.a1, 1);
    std::fill(b_.changed.begin() + r.b0, b_.changed.begin() + r.b1, 1);
  }

  void push(Index a0, Index a1, Index b0, Index b1) {
    if (a0 < a1 || b0 < b1) todo_.push_back(Region<Index>{a0, a1, b0, b1});
  }

  // Queues the gaps between the anchors of the region. A region without a
  // line in common is changed whole; one whose common lines all repeat goes
  // to splitByCost().
  void anchor(const Region<Index>& r) {
    for (Index i = r.a0; i < r.a1; ++i) {
      const std::uint32_t id = a_.ids[i];
      if (countA_[id] < 2) ++countA_[id];
      whereA_[id] = i;
    }
    for (Index j = r.b0; j < r.b1; ++j) {
      const std::uint32_t id = b_.ids[j];
      if (countB_[id] < 2) ++countB_[id];
    }
    bool common = false;
    pairs_.clear();
    for (Index j = r.b0; j < r.b1; ++j) {
      const std::uint32_t id = b_.ids[j];
      common = common || countA_[id] != 0;
      if (countA_[id] == 1 && countB_[id] == 1) pairs_.push_back(Pair<Index>{whereA_[id], j});
    }
    for (Index i = r.a0; i < r.a1; ++i) countA_[a_.ids[i]] = 0;
    for (Index j = r.b0; j < r.b1; ++j) countB_[b_.ids[j]] = 0;
    if (!common) return markChanged(r);
    if (pairs_.empty()) return splitByCost(r);

    // The longest run of pairs (in B's order) whose places in A increase:
    // patience sorting, each pair linked to the one before it in its run.
    // The tails' places in A stand beside them, so that the search reads
    // them in a row rather than through the pairs.
    tails_.clear();
    tailsA_.clear();
    links_.resize(pairs_.size());
    for (Index p = 0; p < static_cast<Index>(pairs_.size()); ++p) {
      const auto at = std::lower_bound(tailsA_.begin(), tailsA_.end(), pairs_[p].a);
      const auto k = at - tailsA_.begin();
      links_[p] = k == 0 ? -1 : tails_[k - 1];
      if (at == tailsA_.end()) {
        tails_.push_back(p);
        tailsA_.push_back(pairs_[p].a);
      } else {
        tails_[k] = p;
        *at = pairs_[p].a;
      }
    }
    Pair<Index> next{r.a1, r.b1};
    for (Index p = tails_.back(); p != -1; p = links_[p]) {
      push(pairs_[p].a + 1, next.a, pairs_[p].b + 1, next.b);
      next = pairs_[p];
    }
    push(r.a0, next.a, r.b0, next.b);
  }

  // Splits the region where a shortest edit path crosses its middle, or, once
  // the search has cost more edits than the bound, at the point that got
  // furthest, giving up as GNU diff does. The region's first lines differ and
  // so do its last ones, so the split lies strictly inside it and both halves
  // are smaller.
  void splitByCost(const Region<Index>& r) {
    if (!forward_) {
      const std::size_t diagonals =
          static_cast<std::size_t>(a_.lines()) + static_cast<std::size_t>(b_.lines()) + 3;
      forward_ = std::make_unique_for_overwrite<Index[]>(diagonals);
      backward_ = std::make_unique_for_overwrite<Index[]>(diagonals);
    }
    MiddleSearch<Index> search(a_, b_, r, forward_.get() + b_.lines() + 1,
                               backward_.get() + b_.lines() + 1);
    Pair<Index> middle{0, 0};
    for (Index cost = 1;; ++cost) {
      if (search.stepForward(middle) || search.stepBackward(middle)) return splitAt(r, middle);
      if (cost >= tooExpensive_) return splitAt(r, search.furthest());
    }
  }

  void splitAt(const Region<Index>& r, Pair<Index> at) {
    push(r.a0, at.a, r.b0, at.b);
    push(at.a, r.a1, at.b, r.b1);
  }

  Side<Index>& a_;
  Side<Index>& b_;
  std::vector<unsigned char> countA_, countB_;  // by id: 0, 1 or more; 0 outside anchor()
  std::unique_ptr<Index[]> whereA_;             // by id: where it stands in the region
  std::vector<Pair<Index>> pairs_;
  std::vector<Index> tails_, tailsA_, links_;
  std::unique_ptr<Index[]> forward_, backward_;  // by diagonal
  Index tooExpensive_ = 0;
  std::vector<Region<Index>> todo_;
};

// A run of removed lines [a0, a1) and the added lines [b0, b1) in their place.
template <typename Index>
struct Change {
  Index a0, a1, b0, b1;
};

template <typename Index>
std::vector<Change<Index>> changesOf(const Side<Index>& a, const Side<Index>& b) {
  std::vector<Change<Index>> changes;
  Index i = 0, j = 0;
  while (i < a.lines() || j < b.lines()) {
    if (i < a.lines() && j < b.lines() && !a.changed[i] && !b.changed[j]) {
      ++i, ++j;
      continue;
    }
    Change<Index> change{i, i, j, j};
    while (i < a.lines() && a.changed[i]) ++i;
    while (j < b.lines() && b.changed[j]) ++j;
    change.a1 = i;
    change.b1 = j;
    changes.push_back(change);
  }
  return changes;
}

constexpr std::string_view kNoNewline = "\\ No newline at end of file\n";

// Writes the diff through put(kind, head, body, tail), one call per output
// line, the line being head, body and tail one after the other.
template <typename Index, typename Put>
void emit(const Side<Index>& a, const Side<Index>& b, std::string_view oldLabel,
          std::string_view newLabel, Index context, Put& put) {
  put(DiffLineKind::kFileHeader, "--- ", oldLabel, "\n");
  put(DiffLineKind::kFileHeader, "+++ ", newLabel, "\n");
  const auto line = [&](DiffLineKind kind, std::string_view prefix, std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
      put(kind, prefix, text, "");
    } else {
      put(kind, prefix, text, "\n");
      put(DiffLineKind::kNoNewline, kNoNewline, "", "");
    }
  };
  const std::vector<Change<Index>> changes = changesOf(a, b);
  for (std::size_t first = 0; first < changes.size();) {
    std::size_t last = first;
    while (last + 1 < changes.size() && changes[last + 1].a0 - changes[last].a1 <= 2 * context) {
      ++last;
    }
    const Index a0 = std::max<Index>(0, changes[first].a0 - context);
    const Index b0 = changes[first].b0 - (changes[first].a0 - a0);
    const Index a1 = std::min(a.lines(), changes[last].a1 + context);
    const Index b1 = changes[last].b1 + (a1 - changes[last].a1);

    std::string header = "@@ -";
    const auto range = [&](Index start, Index count) {
      header += std::to_string(count == 0 ? start : start + 1);
      if (count != 1) header += "," + std::to_string(count);
    };
    range(a0, a1 - a0);
    header += " +";
    range(b0, b1 - b0);
    header += " @@\n";
    put(DiffLineKind::kHunkHeader, header, "", "");

    Index at = a0;
    for (std::size_t c = first; c <= last; ++c) {
      for (; at < changes[c].a0; ++at) line(DiffLineKind::kContext, " ", a.line(at));
      for (; at < changes[c].a1; ++at) line(DiffLineKind::kRemoved, "-", a.line(at));
      for (Index j = changes[c].b0; j < changes[c].b1; ++j) {
        line(DiffLineKind::kAdded, "+", b.line(j));
      }
    }
    for (; at < a1; ++at) line(DiffLineKind::kContext, " ", a.line(at));
    first = last + 1;
  }
}

// The diff of two texts that differ, with lines numbered by Index.
template <typename Index>
void diffBoth(std::string_view before, std::string_view after, std::string_view oldLabel,
              std::string_view newLabel, const DiffSink& sink, int context) {
  Side<Index> a(before), b(after);
  Differ<Index>(a, b, numberLines(a, b)).run();
  auto put = [&](DiffLineKind kind, std::string_view head, std::string_view body,
                 std::string_view tail) {
    sink(DiffLine{kind, head, body, tail});
  };
  emit(a, b, oldLabel, newLabel, static_cast<Index>(std::max(context, 0)), put);
}

}  // namespace

bool unifiedDiff(std::string_view before, std::string_view after, std::string_view oldLabel,
                 std::string_view newLabel, const DiffSink& sink, int context) {
  if (before == after) return false;
  // With room for a sum of lines, and of diagonals, of both.
  if (before.size() + after.size() < std::numeric_limits<std::int32_t>::max() / 4) {
    diffBoth<std::int32_t>(before, after, oldLabel, newLabel, sink, context);
  } else {
    diffBoth<std::ptrdiff_t>(before, after, oldLabel, newLabel, sink, context);
  }
  return true;
}

}  // namespace tavlorn
