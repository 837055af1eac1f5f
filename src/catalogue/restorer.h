// An undo's new catalogue: an earlier state of the catalogue, given whole,
// in place of the sorted one.
#pragma once

#include <string>
#include <string_view>

namespace tavlorn {

struct Restoration {
  enum class Kind {
    kLeave,   // the catalogue stays as it is; `why` says why, in words for a line
    kWrite,   // `bytes` take its place (or make it, where there is none)
    kRemove,  // it goes, kept as the backup
  };
  Kind kind = Kind::kLeave;
  std::string bytes;
  std::string why;
};

class CatalogueRestorer {
 public:
  virtual ~CatalogueRestorer() = default;
  // What to put in place of the catalogue at `path` (absolute), which holds
  // `current` (null: there is none).
  virtual Restoration restore(const std::string& path, const std::string_view* current) = 0;
};

}  // namespace tavlorn
