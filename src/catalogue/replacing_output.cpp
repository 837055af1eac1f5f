#include "catalogue/replacing_output.h"

namespace tavlorn {

void ReplacingOutput::open(const CatalogueNames& names, const Catalogue& catalogue) {
  names_ = &names;
  catalogue_ = &catalogue;
  sorted_.reset();
  sortedPath_.reset();
  written_.clear();
  sorted_.emplace(files_.create(names.pathOf(names.sorted)));
  sortedPath_ = sorted_->path();
  // The new catalogue must never be more readable than the old one was.
  if (!catalogue.madeAnew) sorted_->copyAccessFrom(names.pathOf(names.catalogue));
}

void ReplacingOutput::write(std::string_view bytes) {
  sorted_->write(bytes);
  if (history_) written_.append(bytes);
}

void ReplacingOutput::close() {
  sorted_->sync();
  sorted_->close();
  sorted_.reset();
}

void ReplacingOutput::commit(bool empty, JobScreen& screen) {
  if (!history_) {
    replace(empty, screen);
    return;
  }
  const CatalogueNames& names = *names_;
  const std::string path = catalogue_->madeAnew ? names.pathOf(names.catalogue) : names.named;
  const std::string_view old = catalogue_->image.bytes;
  const std::string_view now = written_;
  // Never replaced before both are kept for good.
  history_->storeBefore(path, catalogue_->madeAnew ? nullptr : &old, empty ? nullptr : &now);
  try {
    replace(empty, screen);
  } catch (...) {
    history_->replaced(path, false);
    throw;
  }
  history_->replaced(path, true);
}

void ReplacingOutput::replace(bool empty, JobScreen& screen) {
  const CatalogueNames& names = *names_;
  const std::string catalogue = names.pathOf(names.catalogue);
  const auto replacement = [&] {
    return Replacement{names.directory, catalogue, *sortedPath_, names.pathOf(names.backup)};
  };
  if (catalogue_->madeAnew) {
    files_.placeNew(replacement());
    sortedPath_.reset();
    return;
  }
  files_.checkUnchanged(catalogue, catalogue_->image);
  const std::string refusal = files_.deleteIfPresent(names.pathOf(names.backup));
  if (!refusal.empty()) screen.reportUndeleted(names.backup, refusal);
  files_.replaceKeepingBackup(replacement(), catalogue_->image);
  sortedPath_.reset();
  if (empty) files_.deleteFile(catalogue);
}

void ReplacingOutput::abandon() noexcept {
  sorted_.reset();
  if (!keepGoing_ || !sortedPath_) return;
  try {
    // A deletion refused leaves it: the failure being reported says more.
    files_.deleteIfPresent(*sortedPath_);
  } catch (...) {
  }
  sortedPath_.reset();
}

}  // namespace tavlorn
