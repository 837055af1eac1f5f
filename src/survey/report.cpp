// --report: the audit of the area, one finding at a time.
#include <string>
#include <unordered_map>

#include "catalogue/placeholders.h"
#include "survey/entry_lines.h"
#include "survey/report_forms.h"
#include "survey/view.h"

namespace tavlorn {

namespace {

class Auditor : public AreaVisitor {
 public:
  explicit Auditor(ReportForm& form) : form_(form) {}

  void visit(const Area& area) override {
    begin();
    const auto index = static_cast<std::uint32_t>(paths_.size());
    paths_.push_back(area.path);
    ++totals_.areas;
    totals_.entries += static_cast<std::int64_t>(area.catalogue.entries.size());
    const std::vector<Entry>& entries = area.catalogue.entries;
    EntryLines(area.catalogue, area.full)
        .forEach(
            [&](const EntryText& text) {
              const std::string_view name = entries[text.index].name;
              const Finding finding{FindingKind::kMissing, area.path, name,
                                    text.lineNumber,       {},        {}};
              if (!area.files[text.index].present) report(finding);
              std::vector<std::string_view>& description = description_;
              descriptionOf(text.lines, description);
              bool empty = true;
              for (const std::string_view line : description) empty = empty && line.empty();
              if (empty) {
                report(withKind(finding, FindingKind::kEmptyDescription));
              } else if (description.size() == 1 && isPlaceholderDescription(description.front())) {
                Finding placeholder = withKind(finding, FindingKind::kPlaceholderDescription);
                placeholder.text = description.front();
                report(placeholder);
              }
              // One name to a DOS BBS, whatever its letter case.
              const auto [first, isNew] = firstArea_.emplace(upperCase(name), index);
              if (!isNew && first->second != index) {
                Finding elsewhere = withKind(finding, FindingKind::kListedElsewhere);
                elsewhere.other = paths_[first->second];
                report(elsewhere);
              }
            },
            [&](const DuplicateLine& line) {
              report(Finding{
                  FindingKind::kDuplicateLine, area.path, line.name, line.lineNumber, {}, {}});
            });
    for (const UnlistedFile& file : area.unlisted) {
      report(Finding{FindingKind::kUnlisted, area.path, file.name, 0, {}, {}});
    }
    form_.endArea();
  }

  // Ends the report; true when it found anything.
  bool end() {
    begin();
    form_.end(totals_);
    for (const std::int64_t count : totals_.findings) {
      if (count > 0) return true;
    }
    return false;
  }

 private:
  static Finding withKind(Finding finding, FindingKind kind) {
    finding.kind = kind;
    return finding;
  }

  void begin() {
    if (begun_) return;
    begun_ = true;
    form_.begin();
  }

  void report(const Finding& finding) {
    ++totals_.findings[static_cast<std::size_t>(finding.kind)];
    form_.finding(finding);
  }

  ReportForm& form_;
  std::vector<std::string_view> description_;
  bool begun_ = false;
  ReportTotals totals_;
  // The catalogues seen, and for every name (in capitals) the first that lists it.
  std::vector<std::string> paths_;
  std::unordered_map<std::string, std::uint32_t> firstArea_;
};

}  // namespace

ViewEnd showReport(const ViewContext& context, ViewForm form) {
  ViewOutput out(context.output, form == ViewForm::kText ? context.terminal : std::nullopt);
  const std::unique_ptr<ReportForm> report =
      form == ViewForm::kJson ? jsonReport(out) : textReport(out);
  const AreaWalk walk{context.files, context.allDirectories, true, context.errors,
                      context.reportFailure};
  Auditor auditor(*report);
  ViewEnd end;
  end.seen = visitAreas(walk, auditor);
  if (!end.seen.noCatalogue) end.findings = auditor.end();
  return end;
}

}  // namespace tavlorn
