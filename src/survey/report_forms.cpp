#include "survey/report_forms.h"

#include <string>
#include <utility>
#include <vector>

#include "catalogue/dialect.h"
#include "survey/json_writer.h"

namespace tavlorn {

namespace {

class TextReport : public ReportForm {
 public:
  explicit TextReport(ViewOutput& out) : out_(out) {}

  void begin() override {}
  // Not a finding: what the audit left out, as a directory passed over.
  void area(std::string_view path, const Catalogue& catalogue, bool full) override {
    if (!full) return;
    out_.appendFileSystemText(path);
    out_.append(": only the first " + std::to_string(catalogue.entries.size()) +
                " entries audited: the catalogue holds more than the entry table\n");
  }

  void finding(const Finding& f) override {
    out_.appendFileSystemText(f.path);
    if (f.kind == FindingKind::kDuplicateLine || f.kind == FindingKind::kKeptLines) {
      out_.append(": line " + std::to_string(f.line));
    }
    if (f.kind == FindingKind::kKeptLines) return keptLines(f);
    out_.append(": ");
    // A file no entry lists is named as its directory spells it.
    if (f.kind == FindingKind::kUnlisted) {
      out_.appendFileSystemText(f.name);
    } else {
      out_.appendBytes(f.name);
    }
    switch (f.kind) {
      case FindingKind::kMissing: out_.append(": missing"); break;
      case FindingKind::kUnlisted: out_.append(": not listed"); break;
      case FindingKind::kListedElsewhere:
        out_.append(": also listed in ");
        out_.appendFileSystemText(f.other);
        break;
      case FindingKind::kEmptyDescription: out_.append(": empty description"); break;
      case FindingKind::kPlaceholderDescription:
        out_.append(": placeholder description: ");
        out_.appendBytes(f.text);
        break;
      case FindingKind::kDuplicateLine:
        out_.append(": duplicate entry line, dropped by the next run");
        break;
      case FindingKind::kDirectory: out_.append(": a directory, not a file: /E fails on it"); break;
      case FindingKind::kUnusableName:
        out_.append(": a name no file may have: /E fails on it");
        break;
      case FindingKind::kEmptyFile: out_.append(": empty: /E counts it as absent"); break;
      case FindingKind::kLetterCase:
        out_.append(": the same name as ");
        out_.appendBytes(f.other);
        out_.append(" but for letter case");
        break;
      case FindingKind::kKeptLines: break;
    }
    out_.append("\n");
    out_.flushWhenLarge();
  }

  void endArea() override { out_.flush(); }
  void passedOver(std::string_view directory, std::string_view why) override {
    out_.appendFileSystemText(directory);
    out_.append(": passed over: ");
    out_.appendFileSystemText(why);
    out_.append("\n");
    out_.flush();
  }
  void end(const ReportTotals&) override { out_.flush(); }

 private:
  // No wider than a screen where the path leaves room: the text last, cut.
  static constexpr std::size_t kWidth = 79;
  static constexpr std::size_t kLeastText = 20;

  // "PATH: line N: moves with NAME above it when sorted (first of K): TEXT".
  void keptLines(const Finding& f) {
    const std::size_t start = out_.buffer().size();
    out_.append(": moves with ");
    out_.appendBytes(f.name);
    out_.append(" above it when sorted");
    if (f.count > 1) out_.append(" (first of " + std::to_string(f.count) + ")");
    out_.append(": ");
    // A byte shows as one column, but a path's bytes of UTF-8 are fewer
    // characters: counted as bytes, the line is never wider than counted.
    const std::size_t used =
        out_.buffer().size() - start + f.path.size() + 7 + std::to_string(f.line).size();
    const std::size_t room = std::max(kLeastText, kWidth - std::min(kWidth, used));
    if (f.text.size() <= room) {
      out_.appendBytes(f.text);
    } else {
      out_.appendBytes(f.text.substr(0, room - 3));
      out_.append("...");
    }
    out_.append("\n");
    out_.flushWhenLarge();
  }

  ViewOutput& out_;
};

// The kinds as JSON names them, in the order of FindingKind.
constexpr std::array<std::string_view, kFindingKinds> kKindNames = {"missing",
                                                                    "unlisted",
                                                                    "listed-elsewhere",
                                                                    "empty-description",
                                                                    "placeholder-description",
                                                                    "duplicate-line",
                                                                    "directory",
                                                                    "unusable-name",
                                                                    "empty-file",
                                                                    "letter-case",
                                                                    "kept-lines"};
// The totals' names of the kinds.
constexpr std::array<std::string_view, kFindingKinds> kTotalNames = {
    "missing",      "unlisted",        "listed_elsewhere", "empty_descriptions",
    "placeholders", "duplicate_lines", "directories",      "unusable_names",
    "empty_files",  "letter_case",     "kept_lines"};

class JsonReport : public ReportForm {
 public:
  explicit JsonReport(ViewOutput& out) : out_(out), json_(out.buffer()) {}

  void begin() override {
    json_.beginDocument("report", out_.forms().glyphs().number());
    json_.key("findings").beginArray(JsonWriter::Layout::kRecords);
  }

  // Held for the end: the findings' array is written as the walk goes.
  void area(std::string_view path, const Catalogue& catalogue, bool full) override {
    areas_.push_back({std::string(path), detectDialect(catalogue), full});
  }

  void finding(const Finding& f) override {
    const TextForms& forms = out_.forms();
    json_.beginObject();
    json_.key("kind").plainText(kKindNames[static_cast<std::size_t>(f.kind)]);
    forms.appendJsonFileSystemText(json_.key("path").value(), f.path);
    if (f.kind == FindingKind::kUnlisted) {
      forms.appendJsonFileSystemText(json_.key("name").value(), f.name);
    } else {
      forms.appendJsonBytes(json_.key("name").value(), f.name);
    }
    json_.key("line");
    if (f.line > 0) {
      json_.number(f.line);
    } else {
      json_.null();
    }
    json_.key("other");
    if (f.kind == FindingKind::kListedElsewhere) {
      forms.appendJsonFileSystemText(json_.value(), f.other);
    } else if (f.kind == FindingKind::kLetterCase) {
      forms.appendJsonBytes(json_.value(), f.other);
    } else {
      json_.null();
    }
    json_.key("text");
    if (f.kind == FindingKind::kPlaceholderDescription || f.kind == FindingKind::kKeptLines) {
      forms.appendJsonBytes(json_.value(), f.text);
    } else {
      json_.null();
    }
    json_.key("count");
    if (f.kind == FindingKind::kKeptLines) {
      json_.number(f.count);
    } else {
      json_.null();
    }
    json_.endObject();
    out_.flushWhenLarge();
  }

  void endArea() override { out_.flush(); }

  // Held for the end: the findings' array is written as the walk goes.
  void passedOver(std::string_view directory, std::string_view why) override {
    passedOver_.emplace_back(directory, why);
  }

  void end(const ReportTotals& totals) override {
    std::int64_t all = 0;
    for (const std::int64_t count : totals.findings) all += count;
    json_.endArray();
    json_.key("passed_over").beginArray(JsonWriter::Layout::kLines);
    for (const auto& [directory, why] : passedOver_) {
      json_.beginObject();
      out_.forms().appendJsonFileSystemText(json_.key("path").value(), directory);
      out_.forms().appendJsonFileSystemText(json_.key("reason").value(), why);
      json_.endObject();
    }
    json_.endArray();
    json_.key("areas").beginArray(JsonWriter::Layout::kLines);
    for (const AreaLayout& area : areas_) appendArea(area);
    json_.endArray();
    json_.key("totals").beginObject();
    json_.key("areas").number(totals.areas);
    json_.key("entries").number(totals.entries);
    json_.key("findings").number(all);
    for (std::size_t kind = 0; kind < kFindingKinds; ++kind) {
      json_.key(kTotalNames[kind]).number(totals.findings[kind]);
    }
    json_.endObject();
    json_.endDocument();
    out_.flush();
  }

 private:
  struct AreaLayout {
    std::string path;
    Dialect dialect;
    bool full = false;
  };

  void appendArea(const AreaLayout& area) {
    const Dialect& dialect = area.dialect;
    json_.beginObject();
    out_.forms().appendJsonFileSystemText(json_.key("path").value(), area.path);
    json_.key("table_full").boolean(area.full);
    json_.key("layout").beginObject();
    json_.key("first_column");
    if (dialect.firstColumn > 0) {
      json_.number(dialect.firstColumn);
    } else {
      json_.null();
    }
    json_.key("blanks_after_name").number(dialect.blanksAfterName);
    json_.key("continuation_column").number(dialect.continuationColumn());
    json_.key("text_column").number(dialect.textColumn());
    json_.key("mark");
    if (dialect.mark != 0) {
      out_.forms().appendJsonBytes(json_.value(), std::string_view(&dialect.mark, 1));
    } else {
      json_.null();
    }
    json_.key("line_ends").plainText(dialect.lineFeedEnds ? "LF" : "CR LF");
    json_.endObject();
    json_.endObject();
  }

  ViewOutput& out_;
  JsonWriter json_;
  // The directories passed over, for their array after the findings'.
  std::vector<std::pair<std::string, std::string>> passedOver_;
  std::vector<AreaLayout> areas_;
};

}  // namespace

std::unique_ptr<ReportForm> textReport(ViewOutput& out) {
  return std::make_unique<TextReport>(out);
}

std::unique_ptr<ReportForm> jsonReport(ViewOutput& out) {
  return std::make_unique<JsonReport>(out);
}

}  // namespace tavlorn
