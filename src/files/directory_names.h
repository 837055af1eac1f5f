// One directory's entries, looked up by name without regard to letter case
// by the same rule as names.h: the entry spelt exactly as asked wins, else
// the first match in byte order. Read once, so that looking up every name of
// a catalogue costs no system call.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/system_calls.h"

namespace tavlorn {

class DirectoryNames {
 public:
  explicit DirectoryNames(std::vector<DirectoryEntry> entries);

  // The entry `name` resolves to, or null; a name that ends in one dot and
  // matches nothing as written is looked up without it (see names.h).
  const DirectoryEntry* find(std::string_view name) const;
  // Every entry, in byte order of the names.
  const std::vector<DirectoryEntry>& entries() const { return entries_; }

 private:
  const DirectoryEntry* findAsWritten(std::string_view name) const;

  std::vector<DirectoryEntry> entries_;
  // Indexes into entries_, ordered by the names in capitals, then in bytes.
  std::vector<std::uint32_t> byCapitals_;
};

}  // namespace tavlorn
