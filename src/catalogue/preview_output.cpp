#include "catalogue/preview_output.h"

namespace tavlorn {

void PreviewOutput::open(const CatalogueNames&, const Catalogue& catalogue) {
  before_ = catalogue.image.bytes;
  after_.clear();
  if (keeps_ == Keeps::kNewCatalogue) after_.reserve(before_.size());
  written_ = 0;
  differs_ = false;
  deletes_ = false;
}

void PreviewOutput::write(std::string_view bytes) {
  if (keeps_ == Keeps::kNewCatalogue) after_.append(bytes);
  // Compared up to the first difference; after it only counted.
  if (!differs_) {
    differs_ =
        bytes.size() > before_.size() - written_ || before_.substr(written_, bytes.size()) != bytes;
  }
  written_ += bytes.size();
}

void PreviewOutput::commit(bool empty, JobScreen&) {
  differs_ = differs_ || written_ != before_.size();
  deletes_ = empty;
}

}  // namespace tavlorn
