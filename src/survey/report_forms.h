// The two forms of a report: what each writes for a finding.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "survey/view_output.h"

namespace tavlorn {

enum class FindingKind {
  kMissing,                 // an entry whose file is not there (what /E drops)
  kUnlisted,                // a file of the directory no entry lists (what --add-new adds)
  kListedElsewhere,         // a name an earlier catalogue of the tree lists too
  kEmptyDescription,        // an entry without any description
  kPlaceholderDescription,  // an entry whose description is a placeholder
  kDuplicateLine,           // an entry line of a name held already: the next run drops it
};
inline constexpr std::size_t kFindingKinds = 6;

struct Finding {
  FindingKind kind;
  std::string_view path;   // the catalogue from the start directory
  std::string_view name;   // the entry's or the file's name
  std::size_t line = 0;    // of the entry line, from 1; 0 for a file no entry lists
  std::string_view other;  // kListedElsewhere: the catalogue that lists it first
  std::string_view text;   // kPlaceholderDescription: the placeholder
};

struct ReportTotals {
  std::int64_t areas = 0;
  std::int64_t entries = 0;
  std::array<std::int64_t, kFindingKinds> findings{};
};

class ReportForm {
 public:
  virtual ~ReportForm() = default;
  virtual void begin() = 0;
  virtual void finding(const Finding& finding) = 0;
  // After each catalogue.
  virtual void endArea() = 0;
  virtual void end(const ReportTotals& totals) = 0;
};

// One line a finding: "PATH: NAME: what", the catalogue's bytes, LF.
std::unique_ptr<ReportForm> textReport(ViewOutput& out);
// One JSON object (see the manual for its schema), a finding a line, UTF-8.
std::unique_ptr<ReportForm> jsonReport(ViewOutput& out);

}  // namespace tavlorn
