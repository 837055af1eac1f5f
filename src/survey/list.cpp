// --list: every entry of the area, in one of its forms.
#include "files/name_pattern.h"
#include "survey/area_header.h"
#include "survey/entry_lines.h"
#include "survey/list_forms.h"
#include "survey/view.h"

namespace tavlorn {

namespace {

constexpr std::int64_t kDay = 86400LL * 1000 * 1000 * 1000;
// Without --new, a file is marked new for a week.
constexpr int kNewDays = 7;

class Lister : public AreaVisitor {
 public:
  Lister(ListForm& form, ViewOutput& out, const ListRules& rules,
         const std::vector<std::string>& excluded)
      : form_(form), out_(out), rules_(rules), excluded_(excluded) {
    heading_.title = rules.title;
    heading_.made = rules.now;
    heading_.newDays = rules.newDays;
    heading_.newWithin = rules.newDays.value_or(kNewDays);
    heading_.link = rules.link;
  }

  void visit(const Area& area) override {
    begin();
    const std::vector<ListedFile>& files = area.files;
    const std::vector<Entry>& entries = area.catalogue.entries;
    shown_.assign(files.size(), kHidden);
    ListCounts counts;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const bool fresh = isNew(files[i]);
      if ((rules_.newDays && !fresh) || isExcluded(entries[i].name)) continue;
      shown_[i] = fresh ? kNew : kShown;
      ++counts.entries;
      if (files[i].present) {
        ++counts.present;
        counts.bytes += files[i].size;
        if (fresh) ++counts.newFiles;
      } else {
        ++counts.missing;
      }
    }
    // A list of new files names only the catalogues that have one.
    if (rules_.newDays && counts.entries == 0) return;
    out_.showIn(area.glyphs);
    header_.read(area.catalogue, area.glyphs);
    std::optional<std::size_t> onlyFirst;
    if (area.full) onlyFirst = entries.size();
    form_.startArea(AreaHeading{area.path, header_.lines(), header_.title(), counts,
                                area.glyphs.number(), onlyFirst});
    EntryLines(area.catalogue, area.full)
        .forEach(
            [&](const EntryText& text) {
              const Shown shown = shown_[text.index];
              if (shown == kHidden) return;
              form_.entry(ListedEntry{entries[text.index].name, text.lines, files[text.index],
                                      shown == kNew});
            },
            [](const DuplicateLine&) {});
    form_.endArea(counts);
    ++areas_;
    totals_.add(counts);
  }

  void passedOver(std::string_view directory, std::string_view why) override {
    begin();
    form_.passedOver(directory, why);
  }

  void end() {
    begin();
    form_.end(areas_, totals_);
  }

 private:
  enum Shown : unsigned char { kHidden, kShown, kNew };

  void begin() {
    if (begun_) return;
    begun_ = true;
    form_.begin(heading_);
  }

  // Came within the new days; a time after now is no arrival yet.
  bool isNew(const ListedFile& file) const {
    return file.present && file.arrived <= rules_.now &&
           rules_.now - file.arrived <= heading_.newWithin * kDay;
  }

  bool isExcluded(std::string_view name) const {
    for (const std::string& pattern : excluded_) {
      if (matchesPattern(pattern, name)) return true;
    }
    return false;
  }

  ListForm& form_;
  ViewOutput& out_;
  const ListRules& rules_;
  const std::vector<std::string>& excluded_;
  ListHeading heading_;
  AreaHeader header_;
  std::vector<Shown> shown_;
  bool begun_ = false;
  std::int64_t areas_ = 0;
  ListCounts totals_;
};

std::unique_ptr<ListForm> listForm(ViewForm form, ViewOutput& out) {
  switch (form) {
    case ViewForm::kJson: return jsonList(out);
    case ViewForm::kHtml: return htmlList(out);
    case ViewForm::kAtom: return atomList(out);
    default: return textList(out);
  }
}

}  // namespace

std::string countsText(const ListCounts& counts) {
  const auto counted = [](std::int64_t count, const char* one, const char* more) {
    return std::to_string(count) + " " + (count == 1 ? one : more);
  };
  return counted(counts.entries, "entry", "entries") + ", " + std::to_string(counts.present) +
         " present, " + std::to_string(counts.missing) + " missing, " +
         counted(counts.bytes, "byte", "bytes");
}

std::string totalText(std::int64_t areas, const ListCounts& totals, std::int64_t passedOver) {
  std::string text =
      std::to_string(areas) + (areas == 1 ? " area, " : " areas, ") + countsText(totals);
  return text + passedOverText(passedOver);
}

std::string passedOverText(std::int64_t passedOver) {
  if (passedOver == 0) return {};
  return ", " + std::to_string(passedOver) +
         (passedOver == 1 ? " directory passed over" : " directories passed over");
}

namespace {

std::string newFilesOf(int days) {
  return days == 1 ? std::string("New files of the last day")
                   : "New files of the last " + std::to_string(days) + " days";
}

}  // namespace

std::string defaultTitle(const ListHeading& heading) {
  return heading.newDays ? newFilesOf(*heading.newDays) : "All files";
}

std::string newDaysLine(const ListHeading& heading) {
  if (!heading.newDays || heading.title.empty()) return {};
  return newFilesOf(*heading.newDays);
}

ViewEnd showList(const ViewContext& context, const ListRules& rules) {
  // Text keeps the catalogue's bytes; the others are UTF-8 and escape their
  // own controls.
  ViewOutput out(context.output, rules.form == ViewForm::kText ? context.terminal : std::nullopt,
                 context.glyphs);
  const std::unique_ptr<ListForm> list = listForm(rules.form, out);
  ViewEnd end;
  const AreaWalk walk{context.files, context.rules, false, context.errors, context.glyphs};
  // A feed is of new files alone.
  ListRules shown = rules;
  if (rules.form == ViewForm::kAtom && !shown.newDays) shown.newDays = kNewDays;
  Lister lister(*list, out, shown, context.rules.excluded);
  end.seen = visitAreas(walk, lister);
  // No catalogue here: nothing to list, not even an empty list.
  if (!end.seen.noCatalogue) lister.end();
  return end;
}

}  // namespace tavlorn
