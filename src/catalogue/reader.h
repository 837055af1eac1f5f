// Reading a catalogue into the entry table.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/records.h"

namespace tavlorn {

// Whether the file an entry names is there (for /E).
using PresenceTest = std::function<bool(std::string_view name)>;

// What sees a catalogue being read: a job's screen, or nobody (the views).
class ReadObserver {
 public:
  virtual ~ReadObserver() = default;
  // Whether it follows the reading line by line; asked once, so that a
  // reading nobody follows pays nothing per line.
  virtual bool followsProgress() const = 0;
  // The reading has come to byte `done` of `total`; told after every line.
  virtual void readTo(std::int64_t done, std::int64_t total) = 0;
  // The next name would not fit the table of `capacity` entries: the reading stops.
  virtual void tableFull(std::int64_t capacity) = 0;
};

// A reading nobody watches.
class UnwatchedRead : public ReadObserver {
 public:
  bool followsProgress() const override { return false; }
  void readTo(std::int64_t, std::int64_t) override {}
  void tableFull(std::int64_t) override {}
};

// Fills the entries of `catalogue` from its image: one entry per new name,
// in the order read; with `isPresent` only those whose file is there (a
// dropped name is forgotten, so a later line of the same name is tried
// again). Counts what it reads, notes where the header ends and tells
// `observer` how far it has come. Returns false when the table ran full.
bool readCatalogue(Catalogue& catalogue, const PresenceTest& isPresent, ReadObserver& observer);

// The same, with nobody watching.
inline bool readCatalogue(Catalogue& catalogue, const PresenceTest& isPresent) {
  UnwatchedRead nobody;
  return readCatalogue(catalogue, isPresent, nobody);
}

}  // namespace tavlorn
