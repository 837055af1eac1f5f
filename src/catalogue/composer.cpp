#include "catalogue/composer.h"

#include "catalogue/entry_format.h"

namespace tavlorn {

Composed composeCatalogue(const Settings& settings, const FileImage& catalogue,
                          const Header& header, const std::vector<Entry>& entries,
                          DescriptionGatherer& gatherer, JobScreen& screen, RunTotals& totals,
                          const CatalogueSink& sink) {
  Composed composed;
  const std::string_view lineEnd = catalogue.lineFeedEnds ? "\n" : "\r\n";
  Text out;
  Text line;
  for (std::size_t offset = 0; offset < header.end;) {
    offset = readImageLine(catalogue, offset, line);
    out.append(line).append(lineEnd);
  }
  sink(out);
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
      sink(out);
      throw;
    }
    if (length > totals.longestDescription) totals.longestDescription = length;
    if (settings.descriptionLimit && length > *settings.descriptionLimit) {
      ++composed.droppedByLimit;
    }
    sink(out);
    screen.showProgress(i + 1, count);
  }
  return composed;
}

}  // namespace tavlorn
