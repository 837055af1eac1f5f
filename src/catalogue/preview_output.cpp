#include "catalogue/preview_output.h"

namespace tavlorn {

void PreviewOutput::open(const CatalogueNames&, const Catalogue& catalogue) {
  before_ = catalogue.image.bytes;
  after_.clear();
  deletes_ = false;
}

void PreviewOutput::commit(bool empty, JobScreen&) {
  deletes_ = empty;
}

}  // namespace tavlorn
