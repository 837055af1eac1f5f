// The three forms of a list: what each writes for the list, an area and an entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "basic/text.h"
#include "survey/areas.h"
#include "survey/view_output.h"

namespace tavlorn {

struct ListCounts {
  std::int64_t entries = 0;
  std::int64_t present = 0;
  std::int64_t missing = 0;
  std::int64_t bytes = 0;  // of the files that are present

  void add(const ListCounts& other) {
    entries += other.entries;
    present += other.present;
    missing += other.missing;
    bytes += other.bytes;
  }
};

// "3 entries, 2 present, 1 missing, 1234 bytes".
std::string countsText(const ListCounts& counts);
// The total line's words: "2 catalogues, 3 entries, ...", and ", 1 directory
// passed over" when the walk passed any over.
std::string totalText(std::int64_t areas, const ListCounts& totals, std::int64_t passedOver);

struct ListedEntry {
  std::string_view name;
  // Its entry line, then its continuation lines (see entry_lines.h).
  std::span<const Text> lines;
  const ListedFile& file;
};

class ListForm {
 public:
  virtual ~ListForm() = default;
  // `newDays`: the list holds the files changed within that many days.
  virtual void begin(std::optional<int> newDays) = 0;
  // `path`: the catalogue from the start directory; `counts`: of the entries listed.
  virtual void startArea(std::string_view path, const ListCounts& counts) = 0;
  virtual void entry(const ListedEntry& entry) = 0;
  virtual void endArea(const ListCounts& counts) = 0;
  // A directory the walk passed over, where its catalogues would have come
  // (see AreaVisitor::passedOver).
  virtual void passedOver(std::string_view directory, std::string_view why) = 0;
  virtual void end(std::int64_t areas, const ListCounts& totals) = 0;
};

// The traditional all-files list: the catalogue's own bytes, CR LF.
std::unique_ptr<ListForm> textList(ViewOutput& out);
// One JSON object (see the manual for its schema), UTF-8.
std::unique_ptr<ListForm> jsonList(ViewOutput& out);
// One self-contained HTML page, UTF-8.
std::unique_ptr<ListForm> htmlList(ViewOutput& out);

}  // namespace tavlorn
