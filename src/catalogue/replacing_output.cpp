#include "catalogue/writer.h"

#include "catalogue/composer.h"

namespace tavlorn {

void writeCatalogue(Files& files, const Settings& settings, const CatalogueNames& names,
                    const FileImage& catalogue, const Header& header,
                    const std::vector<Entry>& entries, DescriptionGatherer& gatherer,
                    JobScreen& screen, RunTotals& totals, bool fresh) {
  OutputFile sorted = files.create(names.pathOf(names.sorted));
  // The new catalogue must never be more readable than the old one was.
  if (!fresh) sorted.copyAccessFrom(names.pathOf(names.catalogue));
  screen.startWriting();
  const Composed composed =
      composeCatalogue(settings, catalogue, header, entries, gatherer, screen, totals,
                       [&sorted](std::string_view bytes) { sorted.write(bytes); });

  sorted.sync();
  sorted.close();
  screen.endWriting();

  if (fresh) {
    placeNewCatalogue(files, names);
    screen.reportDone(totals.longestDescription);
    return;
  }
  checkUnchanged(files, names, catalogue);
  const std::string refusal = files.deleteIfPresent(names.pathOf(names.backup));
  if (!refusal.empty()) screen.reportUndeleted(names.backup, refusal);
  replaceCatalogue(files, names, catalogue);
  if (composed.empty) files.deleteFile(names.pathOf(names.catalogue));
  screen.reportDone(totals.longestDescription);
}

}  // namespace tavlorn
