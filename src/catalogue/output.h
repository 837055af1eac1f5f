// Where a job's new catalogue goes: in place of the old one, or into memory.
#pragma once

#include <string_view>

#include "catalogue/catalogue_names.h"
#include "catalogue/job_screen.h"
#include "catalogue/records.h"

namespace tavlorn {

// The job lays the new catalogue out into an output between open() and
// close(), and then commits it. A failure may come at any step; the output
// leaves the catalogue as it was until commit() puts the new one in place.
class CatalogueOutput {
 public:
  virtual ~CatalogueOutput() = default;

  // Whether the output changes files: a job that does keeps its directory to
  // itself; one that does not shares it with other readers.
  virtual bool changesFiles() const = 0;
  // Before the first byte of the new catalogue for `catalogue`, read (or,
  // made anew, found absent) at `names`; both outlive commit().
  virtual void open(const CatalogueNames& names, const Catalogue& catalogue) = 0;
  // Whether the output needs only the verdict, whether the new catalogue is
  // byte for byte the old one (a preview that answers yes or no), and not
  // the new catalogue itself. The job compares the two as it lays the new
  // one out, and once an entry has decided the verdict it only measures
  // the rest.
  virtual bool needsOnlyVerdict() const = 0;
  // The new catalogue's bytes in order, as they are laid out: all of them,
  // but for an output that needs only the verdict, which gets none past
  // the entry that decided it.
  virtual void write(std::string_view bytes) = 0;
  // After the last byte.
  virtual void close() = 0;
  // Puts the new catalogue in place of the old one; `empty`: it holds no
  // line at all, so that the catalogue goes.
  virtual void commit(bool empty, JobScreen& screen) = 0;
  // A failure ends the job before commit(): what was laid out is let go of
  // as it stands, while the job still holds its directory.
  virtual void abandon() noexcept = 0;
};

}  // namespace tavlorn
