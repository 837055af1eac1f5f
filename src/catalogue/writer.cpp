#include "catalogue/writer.h"

#include "catalogue/entry_format.h"

namespace tavlorn {

void writeCatalogue(Files& files, const Settings& settings, const CatalogueNames& names,
                    const FileImage& catalogue, const Header& header,
                    const std::vector<Entry>& entries, DescriptionGatherer& gatherer,
                    JobScreen& screen, RunTotals& totals) {
  OutputFile sorted = files.create(names.pathOf(names.sorted));
  // The new catalogue must never be more readable than the old one was.
  sorted.copyAccessFrom(names.pathOf(names.catalogue));
  const std::string_view lineEnd = catalogue.lineFeedEnds ? "\n" : "\r\n";
  screen.startWriting();

  Text out;
  // The header stands on top exactly as it was read; no switch edits it.
  Text line;
  for (std::size_t offset = 0; offset < header.end;) {
    offset = readImageLine(catalogue, offset, line);
    out.append(line).append(lineEnd);
  }
  sorted.write(out);
  const bool empty = out.empty() && entries.empty();

  const auto count = static_cast<std::int64_t>(entries.size());
  for (std::int64_t i = 0; i < count; ++i) {
    const Entry& entry = entries[static_cast<std::size_t>(i)];
    screen.showEntry(entry.name);
    out.clear();
    std::int64_t length;
    try {
      length = formatEntry(settings, entry.name, gatherer.gather(entry), lineEnd, out);
    } catch (...) {
      // The lines laid out before the failure are written all the same.
      sorted.write(out);
      throw;
    }
    if (length > totals.longestDescription) totals.longestDescription = length;
    sorted.write(out);
    screen.showProgress(i + 1, count);
  }

  sorted.sync();
  sorted.close();
  screen.endWriting();

  checkUnchanged(files, names, catalogue);
  const std::string refusal = files.deleteIfPresent(names.pathOf(names.backup));
  if (!refusal.empty()) screen.reportUndeleted(names.backup, refusal);
  replaceCatalogue(files, names, catalogue);
  if (empty) files.deleteFile(names.pathOf(names.catalogue));
  screen.reportDone(totals.longestDescription);
}

}  // namespace tavlorn
