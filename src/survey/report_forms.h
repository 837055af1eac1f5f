// The two forms of a report: what each writes for a finding.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "catalogue/records.h"
#include "survey/view_output.h"

namespace tavlorn {

enum class FindingKind {
  kMissing,                 // an entry whose file is not there (what /E drops)
  kUnlisted,                // a file of the directory no entry lists (what --add-new adds)
  kListedElsewhere,         // a name an earlier catalogue of the tree lists too
  kEmptyDescription,        // an entry without any description
  kPlaceholderDescription,  // an entry whose description is a placeholder
  kDuplicateLine,           // an entry line of a name held already: the next run drops it
  // What the next run meets beside what it drops:
  kDirectory,     // the name is a directory's: /E fails on the catalogue
  kUnusableName,  // a name no file may have: /E fails on the catalogue
  kEmptyFile,     // the file is empty: /E counts it as absent
  kLetterCase,    // the same name as an earlier entry's but for letter case
  // Lines no name can begin that stand among the entries as headings and
  // drawings do (not a dialect's further lines): each stays with the entry
  // before it, and a heading moves with that entry when sorted. Once a
  // catalogue, at the first of them.
  kKeptLines,
};
inline constexpr std::size_t kFindingKinds = 11;

struct Finding {
  FindingKind kind = FindingKind::kMissing;
  std::string_view path{};  // the catalogue from the start directory
  std::string_view name{};  // the entry's or the file's name (kKeptLines: the entry before)
  std::size_t line = 0;     // of the entry line, from 1; 0 for a file no entry lists
  // kListedElsewhere: the catalogue that lists it first; kLetterCase: the
  // name as the earlier entry spells it.
  std::string_view other{};
  // kPlaceholderDescription: the placeholder; kKeptLines: the first line.
  std::string_view text{};
  std::int64_t count = 0;  // kKeptLines: how many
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
  // Before each catalogue's findings (`path` from the start directory).
  // `full`: it holds more names than the entry table, and only the first
  // ones were audited.
  virtual void area(std::string_view path, const Catalogue& catalogue, bool full) = 0;
  virtual void finding(const Finding& finding) = 0;
  // After each catalogue.
  virtual void endArea() = 0;
  // A directory the walk passed over (see AreaVisitor::passedOver): no
  // finding, but the report says so where its catalogues would have come.
  virtual void passedOver(std::string_view directory, std::string_view why) = 0;
  virtual void end(const ReportTotals& totals) = 0;
};

// One line a finding: "PATH: NAME: what", LF; catalogue bytes shown as the
// ViewOutput shows them.
std::unique_ptr<ReportForm> textReport(ViewOutput& out);
// One JSON object (see the manual for its schema), a finding a line, then
// each catalogue's dialect (dialect.h) a line, UTF-8.
std::unique_ptr<ReportForm> jsonReport(ViewOutput& out);

}  // namespace tavlorn
