// Everything a catalogue job shows: every phase text and colour, the
// progress indicator and the "Processing file" status.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalogue/reader.h"
#include "catalogue/records.h"
#include "screen/console.h"

namespace tavlorn {

class JobScreen : public ReadObserver {
 public:
  explicit JobScreen(Console& console)
      : console_(console), screenShown_(console.showsScreenOnly()) {}

  // The reading of the catalogue, as the progress indicator and the full
  // table's message; a log shows no progress.
  bool followsProgress() const override { return screenShown_; }
  // Whether what the screen reports is seen anywhere (a preview's is not).
  bool seen() const { return console_.showsAnything(); }
  void readTo(std::int64_t done, std::int64_t total) override { showProgress(done, total); }
  void tableFull(std::int64_t capacity) override { reportTableFull(capacity); }

  // Clears the screen, shows the directory (tree mode) and starts the
  // reading phase's progress indicator.
  void startReading(std::string_view directory);
  // Draws done / total as a percentage where the phase started it. A screen
  // shows it; a log leaves it out, at once: the reader calls this per line.
  void showProgress(std::int64_t done, std::int64_t total) {
    if (screenShown_) drawProgress(done, total);
  }
  // The table of `capacity` entries is full.
  void reportTableFull(std::int64_t capacity);
  // Ends the reading phase with the counts; the /E lines only with `existOnly`.
  void reportCounts(const JobCounts& counts, bool existOnly);
  // The files --add-new found that the catalogue did not list.
  void reportAdded(std::int32_t added);
  // The listed entries --refill gave a description.
  void reportFilledIn(std::int32_t filledIn);
  // /E found none of the listed files: the catalogue stays as it is.
  void reportNothingPresent();
  // The catalogue stays as it is, for the reason `words` give.
  void reportLeftAsItIs(std::string_view words);
  void startSorting();
  void endSorting();
  void startWriting();
  // Row 1 shows the entry being written; the next output goes on at the progress indicator.
  void showEntry(std::string_view name);
  void endWriting();
  // A files.bak that could not be deleted (the rename after it fails then).
  void reportUndeleted(std::string_view name, std::string_view reason);
  void reportDone(std::int64_t longestDescription);

 private:
  void startProgress();
  void drawProgress(std::int64_t done, std::int64_t total);
  void printUnlessShown(std::string_view text);
  bool cellsShow(int row, int column, std::string_view text) const;
  void wipeStatus();

  Console& console_;
  // Whether screen-only output is shown anywhere; the same for the whole run.
  bool screenShown_;
  // Where the indicator stands, the value drawn last and its text, to pass
  // over redraws that change nothing.
  int row_ = 1;
  int column_ = 1;
  std::int64_t shown_ = -1;
  Text text_;
  std::uint64_t drawnAt_ = 0;  // the console's change count after drawing it
};

}  // namespace tavlorn
