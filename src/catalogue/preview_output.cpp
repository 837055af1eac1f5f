#include "catalogue/preview_output.h"

namespace tavlorn {

void PreviewOutput::open(const CatalogueNames&, const Catalogue& catalogue) {
  before_ = catalogue.image.bytes;
  after_.clear();
  if (keeps_ == Keeps::kNewCatalogue) after_.reserve(before_.size());
}

void PreviewOutput::write(std::string_view bytes) {
  if (keeps_ == Keeps::kNewCatalogue) after_.append(bytes);
}

}  // namespace tavlorn
