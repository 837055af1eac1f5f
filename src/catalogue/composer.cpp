#include "catalogue/composer.h"

#include <optional>

#include "catalogue/entry_format.h"
#include "catalogue/kept_layout.h"
#include "catalogue/sort.h"

namespace tavlorn {

namespace {

// The new catalogue's bytes against the old catalogue's, up to the first
// difference.
class Comparison {
 public:
  explicit Comparison(std::string_view before) : before_(before) {}

  void add(std::string_view bytes) {
    // While they are the same, no more was added than the old catalogue holds.
    same_ = same_ && before_.substr(at_).starts_with(bytes);
    at_ += bytes.size();
  }
  bool differs() const { return !same_; }
  // After the last byte.
  bool same() const { return same_ && at_ == before_.size(); }

 private:
  std::string_view before_;
  std::size_t at_ = 0;
  bool same_ = true;
};

// An entry's gathered lines laid out anew in the columns (formatEntry), or,
// under --layout=keep, as the catalogue holds them.
class EntryLayouts {
 public:
  EntryLayouts(const Settings& settings, const Catalogue& catalogue, DescriptionGatherer& gatherer)
      : settings_(settings), gatherer_(gatherer) {
    if (settings.layout != Layout::kKeep) return;
    kept_.emplace(settings, catalogue);
    // The /C lines it writes stand behind the dialect's mark: the next run
    // finds them there.
    if (settings.extraLinesFile) gatherer.compareWithoutMark(kept_->dialect().mark);
  }

  std::int64_t layOut(const Entry& entry, std::span<const std::string_view> lines,
                      std::string_view lineEnd, std::string& out) {
    if (kept_) return kept_->write(entry, lines, gatherer_.ownLines(), lineEnd, out);
    return formatEntry(settings_, entry.name, lines, lineEnd, out);
  }

 private:
  const Settings& settings_;
  DescriptionGatherer& gatherer_;
  std::optional<KeptLayout> kept_;
};

// The header lines as they were read (no switch edits them).
void appendHeader(const Catalogue& catalogue, std::string_view lineEnd, std::string& out) {
  Text scratch;
  for (std::size_t line = 0; line < catalogue.headerEnd; ++line) {
    out.append(imageLine(catalogue.image, line, scratch)).append(lineEnd);
  }
}

// What is laid out is handed over in whole multiples of 64 KiB from the
// start of the catalogue, the rest kept in `out` for the next piece: a file
// system takes such pieces into its cache in large pages, at a fraction of
// what pieces that straddle them cost.
constexpr std::size_t kPiece = 64 * 1024;

void handOverWholePieces(std::string& out, CatalogueOutput& output) {
  if (out.size() < kPiece) return;
  const std::size_t whole = out.size() / kPiece * kPiece;
  output.write(std::string_view(out).substr(0, whole));
  out.erase(0, whole);
}

}  // namespace

bool needsSortedEntries(const Settings& settings, const CatalogueOutput& output) {
  return !output.needsOnlyVerdict() || laterEntriesMayFail(settings);
}

Composed composeCatalogue(const Settings& settings, const Catalogue& catalogue,
                          DescriptionGatherer& gatherer, JobScreen& screen, RunTotals& totals,
                          CatalogueOutput& output) {
  Composed composed;
  const FileImage& image = catalogue.image;
  const std::vector<Entry>& entries = catalogue.entries;
  const std::string_view lineEnd = image.lineFeedEnds ? "\n" : "\r\n";
  std::string out;
  // Room for a piece and the entry that goes beyond it.
  out.reserve(kPiece + 8 * 1024);
  appendHeader(catalogue, lineEnd, out);
  composed.empty = out.empty() && entries.empty();
  EntryLayouts layouts(settings, catalogue, gatherer);
  Comparison comparison(image.bytes);
  comparison.add(out);

  // Once the verdict is all the output needs and an entry has decided it,
  // and no later entry can fail where that one did not, the later entries
  // are only measured, for the counts: not laid out. Their lengths count for
  // /K's count and the longest description the screen reports; where there
  // is no /K and the screen is seen nowhere, they are not even measured.
  const bool mayStopLayingOut = !needsSortedEntries(settings, output);
  const bool lengthsCount = settings.descriptionLimit.has_value() || screen.seen();
  NameOrder order(entries, !mayStopLayingOut);
  bool measuring = false;
  const auto count = static_cast<std::int64_t>(entries.size());
  for (std::int64_t i = 0; i < count; ++i) {
    const Entry& entry = measuring ? order.anyNext() : order.next();
    screen.showEntry(entry.name);
    const std::size_t start = out.size();
    std::int64_t length = 0;
    try {
      if (!measuring) {
        length = layouts.layOut(entry, gatherer.gather(entry), lineEnd, out);
      } else if (lengthsCount) {
        length = gatherer.measure(entry);
      }
    } catch (...) {
      output.write(out);
      throw;
    }
    if (!measuring) {
      comparison.add(std::string_view(out).substr(start));
      measuring = mayStopLayingOut && comparison.differs();
    }
    if (length > totals.longestDescription) totals.longestDescription = length;
    if (settings.descriptionLimit && length > *settings.descriptionLimit) {
      ++composed.droppedByLimit;
    }
    handOverWholePieces(out, output);
    screen.showProgress(i + 1, count);
  }
  if (!out.empty()) output.write(out);
  composed.same = comparison.same();
  return composed;
}

}  // namespace tavlorn
