// --report: the audit of the area, one finding at a time.
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/dialect.h"
#include "catalogue/lines.h"
#include "catalogue/placeholders.h"
#include "survey/entry_lines.h"
#include "survey/report_forms.h"
#include "survey/view.h"

namespace tavlorn {

namespace {

// Every name of the catalogues seen, in capitals (one name to a DOS BBS,
// whatever its letter case), with the first catalogue that lists it: an
// open-addressing table over one block of names, a few dozen bytes a name.
class TreeNames {
 public:
  // The catalogue that listed `name` first; `area` when none did before.
  std::uint32_t firstArea(std::string_view name, std::uint32_t area) {
    capitals_.assign(name);
    for (char& c : capitals_) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if ((used_ + 1) * 10 > slots_.size() * 7) grow();
    const std::uint32_t hash = hashOf(capitals_);
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (slot.length == kEmpty) {
        // Offsets of 32 bits: a tree of names beyond 4 GiB is out of memory.
        if (names_.size() + capitals_.size() > 0xFFFFFFFFu) throw std::bad_alloc();
        slot = {hash, static_cast<std::uint32_t>(names_.size()),
                static_cast<std::uint32_t>(capitals_.size()), area};
        names_.append(capitals_);
        ++used_;
        return area;
      }
      if (slot.hash == hash && names_.compare(slot.offset, slot.length, capitals_) == 0) {
        return slot.area;
      }
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t offset = 0;  // in names_
    std::uint32_t length = kEmpty;
    std::uint32_t area = 0;
  };

  // FNV-1a, folded.
  static std::uint32_t hashOf(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : text) h = (h ^ c) * 16777619u;
    return h ^ (h >> 15);
  }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.length == kEmpty) continue;
      std::size_t at = slot.hash & (slots_.size() - 1);
      while (slots_[at].length != kEmpty) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }

  std::string names_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::string capitals_;
};

class Auditor : public AreaVisitor {
 public:
  Auditor(ReportForm& form, ViewOutput& out) : form_(form), out_(out) {}

  void visit(const Area& area) override {
    begin();
    out_.showIn(area.glyphs);
    const auto index = static_cast<std::uint32_t>(paths_.size());
    paths_.push_back(area.path);
    ++totals_.areas;
    totals_.entries += static_cast<std::int64_t>(area.catalogue.entries.size());
    const std::vector<Entry>& entries = area.catalogue.entries;
    spellings_.clear();
    form_.area(area.path, area.catalogue, area.full);
    EntryLines(area.catalogue, area.full)
        .forEach(
            [&](const EntryText& text) {
              const std::string_view name = entries[text.index].name;
              const Finding finding{.kind = FindingKind::kMissing,
                                    .path = area.path,
                                    .name = name,
                                    .line = text.lineNumber};
              if (const std::optional<FindingKind> kind = fileFinding(area.files[text.index])) {
                report(withKind(finding, *kind));
              }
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
              // Names are distinct bytes within a catalogue: one spelt
              // otherwise in capitals is a second spelling of the same name.
              const Text& first = spellings_.try_emplace(upperCase(name), name).first->second;
              if (first != name) {
                Finding twin = withKind(finding, FindingKind::kLetterCase);
                twin.other = first;
                report(twin);
              }
              const std::uint32_t firstArea = names_.firstArea(name, index);
              if (firstArea != index) {
                Finding elsewhere = withKind(finding, FindingKind::kListedElsewhere);
                elsewhere.other = paths_[firstArea];
                report(elsewhere);
              }
            },
            [&](const DuplicateLine& line) {
              report(Finding{.kind = FindingKind::kDuplicateLine,
                             .path = area.path,
                             .name = line.name,
                             .line = line.lineNumber});
            });
    reportKeptLines(area);
    for (const UnlistedFile& file : area.unlisted) {
      report(Finding{.kind = FindingKind::kUnlisted, .path = area.path, .name = file.name});
    }
    form_.endArea();
  }

  void passedOver(std::string_view directory, std::string_view why) override {
    begin();
    form_.passedOver(directory, why);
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

  // What the next run meets at the entry's file, beside a file that is there.
  static std::optional<FindingKind> fileFinding(const ListedFile& file) {
    switch (file.state) {
      case FileState::kPresent: return std::nullopt;
      case FileState::kMissing: return FindingKind::kMissing;
      case FileState::kEmpty: return FindingKind::kEmptyFile;
      case FileState::kDirectory: return FindingKind::kDirectory;
      case FileState::kUnusable: return FindingKind::kUnusableName;
    }
    return FindingKind::kMissing;
  }

  // The lines no name can begin that stand among the entries as headings
  // or drawings do, once for the catalogue: at the first of them, with the
  // entry line before it. A dialect's further lines (a tab, '|', '+', '>')
  // belong to the entry before them, and are no finding.
  void reportKeptLines(const Area& area) {
    const FileImage& image = area.catalogue.image;
    Finding kept{.kind = FindingKind::kKeptLines, .path = area.path};
    Text scratch;
    std::size_t entryLine = 0;
    for (std::size_t line = area.catalogue.headerEnd; line < image.lineCount(); ++line) {
      const std::string_view text = imageLine(image, line, scratch);
      const LineKind kind = lineKind(text);
      if (kind == LineKind::kEntry) entryLine = line;
      if (kind != LineKind::kMarked || beginsAsFurtherLine(text)) continue;
      if (kept.count++ > 0) continue;
      kept.line = line + 1;
      keptText_.assign(trimRight(text));
      keptName_.assign(entryName(imageLine(image, entryLine, scratch)));
    }
    if (kept.count == 0) return;
    kept.text = keptText_;
    kept.name = keptName_;
    report(kept);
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
  ViewOutput& out_;
  std::vector<std::string_view> description_;
  // The spellings of the catalogue's names, by the names in capitals.
  std::unordered_map<Text, Text> spellings_;
  Text keptText_;
  Text keptName_;
  bool begun_ = false;
  ReportTotals totals_;
  // The catalogues seen, and for every name the first that lists it.
  std::vector<std::string> paths_;
  TreeNames names_;
};

}  // namespace

ViewEnd showReport(const ViewContext& context, ViewForm form) {
  std::optional<CharacterSet> shown;
  if (form == ViewForm::kText) shown = context.terminal.value_or(context.logged);
  ViewOutput out(context.output, shown, context.glyphs);
  const std::unique_ptr<ReportForm> report =
      form == ViewForm::kJson ? jsonReport(out) : textReport(out);
  const AreaWalk walk{context.files, context.rules, true, context.errors, context.glyphs};
  Auditor auditor(*report, out);
  ViewEnd end;
  end.seen = visitAreas(walk, auditor);
  if (!end.seen.noCatalogue) end.findings = auditor.end();
  return end;
}

}  // namespace tavlorn
