#include "catalogue/preview_output.h"

#include "platform/memory.h"

namespace tavlorn {

void PreviewOutput::open(const CatalogueNames&, const Catalogue& catalogue) {
  before_ = catalogue.image.bytes;
  after_.clear();
  if (keeps_ != Keeps::kNewCatalogue) return;
  // About as large as the old one, and written whole: its pages are made at once.
  after_.reserve(before_.size());
  prepareToFill(after_.data(), after_.capacity());
}

void PreviewOutput::write(std::string_view bytes) {
  if (keeps_ == Keeps::kNewCatalogue) after_.append(bytes);
}

}  // namespace tavlorn
