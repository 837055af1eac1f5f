// The output of a preview (--diff, --check): the new catalogue in memory, the
// old one as it was read; no file is created, changed or deleted.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/output.h"

namespace tavlorn {

// Whether a run would change the catalogue is the job's verdict
// (CatalogueJob::outcome); the output keeps what a diff of the two needs.
class PreviewOutput : public CatalogueOutput {
 public:
  enum class Keeps {
    kVerdict,       // nothing: the job's verdict says all (--check)
    kNewCatalogue,  // the new catalogue itself, for a diff
  };
  explicit PreviewOutput(Keeps keeps) : keeps_(keeps) {}

  bool changesFiles() const override { return false; }
  void open(const CatalogueNames& names, const Catalogue& catalogue) override;
  bool needsOnlyVerdict() const override { return keeps_ == Keeps::kVerdict; }
  void write(std::string_view bytes) override;
  void close() override {}
  // Nothing to put in place.
  void commit(bool, JobScreen&) override {}
  void abandon() noexcept override {}

  // After a job that committed, until the next one opens: the catalogue as
  // it is (valid while that job lives), and as a run would leave it (kept
  // only with kNewCatalogue).
  std::string_view before() const { return before_; }
  const std::string& after() const { return after_; }

 private:
  Keeps keeps_;
  std::string_view before_;
  std::string after_;
};

}  // namespace tavlorn
