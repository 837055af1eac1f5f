// The output of a preview (--diff, --check): the new catalogue in memory, the
// old one as it was read; no file is created, changed or deleted.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/output.h"

namespace tavlorn {

class PreviewOutput : public CatalogueOutput {
 public:
  enum class Keeps {
    kVerdict,  // only whether it differs: compared as it is written, up to the first difference
    kNewCatalogue,  // the new catalogue itself, for a diff
  };
  explicit PreviewOutput(Keeps keeps) : keeps_(keeps) {}

  bool changesFiles() const override { return false; }
  void open(const CatalogueNames& names, const Catalogue& catalogue) override;
  void write(std::string_view bytes) override;
  bool settled() const override { return keeps_ == Keeps::kVerdict && differs_; }
  void close() override {}
  void commit(bool empty, JobScreen& screen) override;
  void abandon() noexcept override {}

  // After a job that committed, until the next one opens: the catalogue as
  // it is (valid while that job lives), and as a run would leave it (kept
  // only with kNewCatalogue).
  std::string_view before() const { return before_; }
  const std::string& after() const { return after_; }
  // A run would change it: write it otherwise, or delete it.
  bool changes() const { return differs_ || deletes_; }
  // A run would delete it: it would hold no line at all.
  bool deletes() const { return deletes_; }

 private:
  Keeps keeps_;
  std::string_view before_;
  std::string after_;
  std::size_t written_ = 0;
  bool differs_ = false;
  bool deletes_ = false;
};

}  // namespace tavlorn
