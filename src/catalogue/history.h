// What keeps the earlier states of every catalogue a run replaces: the run
// hands it a catalogue's old and new bytes before the replacement, and says
// afterwards whether it happened.
#pragma once

#include <string>
#include <string_view>

namespace tavlorn {

class CatalogueHistory {
 public:
  virtual ~CatalogueHistory() = default;
  // Before the catalogue at `path` (absolute) is replaced: `old` is what
  // was read (null: there was none, it is made anew), `now` what takes its
  // place (null: it is deleted). Returns once both are stored for good;
  // throws a Failure when they cannot be, and nothing is replaced then.
  virtual void storeBefore(const std::string& path, const std::string_view* old,
                           const std::string_view* now) = 0;
  // After the replacement: `done` false when it failed, and what the
  // catalogue holds now is for the history to find out.
  virtual void replaced(const std::string& path, bool done) noexcept = 0;
};

}  // namespace tavlorn
