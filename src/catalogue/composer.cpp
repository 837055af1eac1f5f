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
  Text out;
  Text scratch;
  for (std::size_t line = 0; line < catalogue.headerEnd; ++line) {
    out.append(imageLine(image, line, scratch)).append(lineEnd);
  }
  output.write(out);
  composed.empty = out.empty() && entries.empty();

  const auto count = static_cast<std::int64_t>(entries.size());
  for (std::int64_t i = 0; i < count; ++i) {
    const Entry& entry = entries[static_cast<std::size_t>(i)];
    screen.showEntry(entry.name);
    out.clear();
    std::int64_t length;
    try {
      length = formatEntry(settings, entry.name, gatherer.gather(entry), lineEnd, out);
    } catch (...) {
      output.write(out);
      throw;
    }
    if (length > totals.longestDescription) totals.longestDescription = length;
    if (settings.descriptionLimit && length > *settings.descriptionLimit) {
      ++composed.droppedByLimit;
    }
    output.write(out);
    screen.showProgress(i + 1, count);
  }
  return composed;
}

}  // namespace tavlorn
