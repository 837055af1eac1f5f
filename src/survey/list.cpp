// --list: every entry of the area, in one of three forms.
#include "survey/entry_lines.h"
#include "survey/list_forms.h"
#include "survey/view.h"

namespace tavlorn {

namespace {

constexpr std::int64_t kDay = 86400LL * 1000 * 1000 * 1000;

class Lister : public AreaVisitor {
 public:
  Lister(ListForm& form, ViewOutput& out, std::optional<int> newDays, std::int64_t now)
      : form_(form), out_(out), newDays_(newDays), now_(now) {}

  void visit(const Area& area) override {
    const std::vector<ListedFile>& files = area.files;
    shown_.assign(files.size(), false);
    ListCounts counts;
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (!isListed(files[i])) continue;
      shown_[i] = true;
      ++counts.entries;
      if (files[i].present) {
        ++counts.present;
        counts.bytes += files[i].size;
      } else {
        ++counts.missing;
      }
    }
    begin();
    // A list of new files names only the catalogues that have one.
    if (newDays_ && counts.entries == 0) return;
    out_.showIn(area.glyphs);
    form_.startArea(area.path, counts);
    const std::vector<Entry>& entries = area.catalogue.entries;
    EntryLines(area.catalogue, area.full)
        .forEach(
            [&](const EntryText& text) {
              if (!shown_[text.index]) return;
              form_.entry(ListedEntry{entries[text.index].name, text.lines, files[text.index]});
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
  void begin() {
    if (begun_) return;
    begun_ = true;
    form_.begin(newDays_);
  }

  bool isListed(const ListedFile& file) const {
    if (!newDays_) return true;
    return file.present && now_ - file.modified <= *newDays_ * kDay;
  }

  ListForm& form_;
  ViewOutput& out_;
  std::optional<int> newDays_;
  std::int64_t now_;
  std::vector<bool> shown_;
  bool begun_ = false;
  std::int64_t areas_ = 0;
  ListCounts totals_;
};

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
      std::to_string(areas) + (areas == 1 ? " catalogue, " : " catalogues, ") + countsText(totals);
  if (passedOver > 0) {
    text += ", " + std::to_string(passedOver) +
            (passedOver == 1 ? " directory passed over" : " directories passed over");
  }
  return text;
}

ViewEnd showList(const ViewContext& context, ViewForm form, std::optional<int> newDays,
                 std::int64_t now) {
  // Text keeps the catalogue's bytes; JSON and HTML are UTF-8 and escape
  // their own controls.
  ViewOutput out(context.output, form == ViewForm::kText ? context.terminal : std::nullopt,
                 context.glyphs);
  const std::unique_ptr<ListForm> list = form == ViewForm::kJson   ? jsonList(out)
                                         : form == ViewForm::kHtml ? htmlList(out)
                                                                   : textList(out);
  ViewEnd end;
  const AreaWalk walk{context.files, context.rules, false, context.errors, context.glyphs};
  Lister lister(*list, out, newDays, now);
  end.seen = visitAreas(walk, lister);
  // No catalogue here: nothing to list, not even an empty list.
  if (!end.seen.noCatalogue) lister.end();
  return end;
}

}  // namespace tavlorn
