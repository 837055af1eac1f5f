// The output of a preview (--diff, --check): the new catalogue in memory, the
// old one as it was read; no file is created, changed or deleted.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/output.h"

namespace tavlorn {

class PreviewOutput : public CatalogueOutput {
 public:
  bool changesFiles() const override { return false; }
  void open(const CatalogueNames& names, const Catalogue& catalogue) override;
  void write(std::string_view bytes) override { after_.append(bytes); }
  void close() override {}
  void commit(bool empty, JobScreen& screen) override;
  void abandon() noexcept override {}

  // After a job that committed, until the next one opens: the catalogue as
  // it is (valid while that job lives), and as a run would leave it.
  std::string_view before() const { return before_; }
  const std::string& after() const { return after_; }
  // A run would delete it: it would hold no line at all.
  bool deletes() const { return deletes_; }

 private:
  std::string_view before_;
  std::string after_;
  bool deletes_ = false;
};

}  // namespace tavlorn
