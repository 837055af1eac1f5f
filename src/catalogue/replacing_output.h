// The output of a run: the new catalogue written as the sorted file and then
// put in place of the old one, which is kept as the backup.
#pragma once

#include <optional>

#include "catalogue/history.h"
#include "catalogue/output.h"
#include "files/files.h"

namespace tavlorn {

class ReplacingOutput : public CatalogueOutput {
 public:
  // With `keepGoing` (--keep-going) a job that fails leaves no sorted file
  // behind: the catalogue stays exactly as it was while the walk goes on.
  // With `history` every replacement is stored there first: the old and the
  // new catalogue before it, and how it ended after it.
  ReplacingOutput(Files& files, bool keepGoing, CatalogueHistory* history = nullptr)
      : files_(files), keepGoing_(keepGoing), history_(history) {}

  bool changesFiles() const override { return true; }
  // Creates the sorted file, never more readable than the old catalogue.
  void open(const CatalogueNames& names, const Catalogue& catalogue) override;
  bool needsOnlyVerdict() const override { return false; }
  void write(std::string_view bytes) override;
  // Synced and closed: on the disk before anything is renamed.
  void close() override;
  // Checks that no other program changed the catalogue meanwhile, deletes an
  // old backup and replaces the catalogue in one safe step (a catalogue made
  // anew is put in place without a backup). A new catalogue without any line
  // is deleted, the old one staying as the backup.
  void commit(bool empty, JobScreen& screen) override;
  // The sorted file keeps what was written before the failure, or is
  // deleted with `keepGoing`.
  void abandon() noexcept override;

 private:
  void replace(bool empty, JobScreen& screen);

  Files& files_;
  bool keepGoing_;
  CatalogueHistory* history_;
  // The new catalogue's bytes, kept for the history alone.
  std::string written_;
  // The sorted file this job created, until its commit: as it was created,
  // in the letter case found on disk.
  std::optional<std::string> sortedPath_;
  const CatalogueNames* names_ = nullptr;
  const Catalogue* catalogue_ = nullptr;
  std::optional<OutputFile> sorted_;
};

}  // namespace tavlorn
