#include "catalogue/replacing_output.h"

namespace tavlorn {

void ReplacingOutput::open(const CatalogueNames& names, const Catalogue& catalogue) {
  names_ = &names;
  catalogue_ = &catalogue;
  sorted_.reset();
  sorted_.emplace(files_.create(names.pathOf(names.sorted)));
  // The new catalogue must never be more readable than the old one was.
  if (!catalogue.madeAnew) sorted_->copyAccessFrom(names.pathOf(names.catalogue));
}

void ReplacingOutput::write(std::string_view bytes) {
  sorted_->write(bytes);
}

void ReplacingOutput::close() {
  sorted_->sync();
  sorted_->close();
  sorted_.reset();
}

void ReplacingOutput::commit(bool empty, JobScreen& screen) {
  const CatalogueNames& names = *names_;
  const std::string catalogue = names.pathOf(names.catalogue);
  const auto replacement = [&] {
    return Replacement{names.directory, catalogue, files_.resolvedPath(names.pathOf(names.sorted)),
                       names.pathOf(names.backup)};
  };
  if (catalogue_->madeAnew) {
    files_.placeNew(replacement());
    return;
  }
  files_.checkUnchanged(catalogue, catalogue_->image);
  const std::string refusal = files_.deleteIfPresent(names.pathOf(names.backup));
  if (!refusal.empty()) screen.reportUndeleted(names.backup, refusal);
  files_.replaceKeepingBackup(replacement(), catalogue_->image);
  if (empty) files_.deleteFile(catalogue);
}

}  // namespace tavlorn
