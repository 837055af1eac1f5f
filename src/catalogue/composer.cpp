#include "catalogue/composer.h"

#include "catalogue/entry_format.h"

namespace tavlorn {

Composed composeCatalogue(const Settings& settings, const Catalogue& catalogue,
                          DescriptionGatherer& gatherer, JobScreen& screen, RunTotals& totals,
                          CatalogueOutput& output) {
  Composed composed;
  const FileImage& image = catalogue.image;
  const std::vector<Entry>& entries = catalogue.entries;
  const std::string_view lineEnd = image.lineFeedEnds ? "\n" : "\r\n";
  // What is laid out is handed over in whole multiples of 64 KiB from the
  // start of the catalogue, the rest kept for the next piece: a file system
  // takes such pieces into its cache in large pages, at a fraction of what
  // pieces that straddle them cost.
  constexpr std::size_t kPiece = 64 * 1024;
  Text out;
  // Room for a piece and the entry that goes beyond it.
  out.reserve(kPiece + 8 * 1024);
  Text scratch;
  for (std::size_t line = 0; line < catalogue.headerEnd; ++line) {
    out.append(imageLine(image, line, scratch)).append(lineEnd);
  }
  composed.empty = out.empty() && entries.empty();

  // Once the output has what it needs (a preview that wants only the
  // verdict has found a difference) and no later entry can fail where the
  // first did not, the rest is only measured, for the counts: not laid out.
  bool measuring = false;
  const auto count = static_cast<std::int64_t>(entries.size());
  for (std::int64_t i = 0; i < count; ++i) {
    const Entry& entry = entries[static_cast<std::size_t>(i)];
    screen.showEntry(entry.name);
    std::int64_t length;
    try {
      const std::span<const std::string_view> lines = gatherer.gather(entry);
      length = measuring ? descriptionLength(lines)
                         : formatEntry(settings, entry.name, lines, lineEnd, out);
    } catch (...) {
      output.write(out);
      throw;
    }
    if (length > totals.longestDescription) totals.longestDescription = length;
    if (settings.descriptionLimit && length > *settings.descriptionLimit) {
      ++composed.droppedByLimit;
    }
    if (out.size() >= kPiece) {
      const std::size_t whole = out.size() / kPiece * kPiece;
      output.write(std::string_view(out).substr(0, whole));
      out.erase(0, whole);
      measuring = output.settled() && !laterEntriesMayFail(settings);
    }
    screen.showProgress(i + 1, count);
  }
  if (!out.empty()) output.write(out);
  return composed;
}

}  // namespace tavlorn
