#include "survey/report_forms.h"

#include <string>

namespace tavlorn {

namespace {

class TextReport : public ReportForm {
 public:
  explicit TextReport(ViewOutput& out) : out_(out) {}

  void begin() override {}

  void finding(const Finding& f) override {
    out_.appendBytes(f.path);
    if (f.kind == FindingKind::kDuplicateLine) out_.append(": line " + std::to_string(f.line));
    out_.append(": ");
    out_.appendBytes(f.name);
    switch (f.kind) {
      case FindingKind::kMissing: out_.append(": missing"); break;
      case FindingKind::kUnlisted: out_.append(": not listed"); break;
      case FindingKind::kListedElsewhere:
        out_.append(": also listed in ");
        out_.appendBytes(f.other);
        break;
      case FindingKind::kEmptyDescription: out_.append(": empty description"); break;
      case FindingKind::kPlaceholderDescription:
        out_.append(": placeholder description: ");
        out_.appendBytes(f.text);
        break;
      case FindingKind::kDuplicateLine:
        out_.append(": duplicate entry line, dropped by the next run");
        break;
    }
    out_.append("\n");
    out_.flushWhenLarge();
  }

  void endArea() override { out_.flush(); }
  void end(const ReportTotals&) override { out_.flush(); }

 private:
  ViewOutput& out_;
};

// The kinds as JSON names them, in the order of FindingKind.
constexpr std::array<std::string_view, kFindingKinds> kKindNames = {
    "missing",       "unlisted", "listed-elsewhere", "empty-description", "placeholder-description",
    "duplicate-line"};
// The totals' names of the kinds.
constexpr std::array<std::string_view, kFindingKinds> kTotalNames = {
    "missing",      "unlisted",       "listed_elsewhere", "empty_descriptions",
    "placeholders", "duplicate_lines"};

class JsonReport : public ReportForm {
 public:
  explicit JsonReport(ViewOutput& out) : out_(out) {}

  void begin() override {
    out_.append("{\"format\":\"tavlorn-report\",\"version\":1,\"codepage\":" +
                std::to_string(out_.forms().glyphs().number()) + ",\"findings\":[");
  }

  void finding(const Finding& f) override {
    std::string& out = out_.buffer();
    out += findings_++ > 0 ? ",\n{\"kind\":\"" : "\n{\"kind\":\"";
    out += kKindNames[static_cast<std::size_t>(f.kind)];
    out += "\",\"path\":";
    appendString(out, f.path, true);
    out += ",\"name\":";
    appendString(out, f.name, false);
    out += ",\"line\":";
    out += f.line > 0 ? std::to_string(f.line) : "null";
    out += ",\"other\":";
    if (f.kind == FindingKind::kListedElsewhere) {
      appendString(out, f.other, true);
    } else {
      out += "null";
    }
    out += ",\"text\":";
    if (f.kind == FindingKind::kPlaceholderDescription) {
      appendString(out, f.text, false);
    } else {
      out += "null";
    }
    out += "}";
    out_.flushWhenLarge();
  }

  void endArea() override { out_.flush(); }

  void end(const ReportTotals& totals) override {
    std::string& out = out_.buffer();
    std::int64_t all = 0;
    for (const std::int64_t count : totals.findings) all += count;
    out += "\n],\"totals\":{\"areas\":" + std::to_string(totals.areas) +
           ",\"entries\":" + std::to_string(totals.entries) +
           ",\"findings\":" + std::to_string(all);
    for (std::size_t kind = 0; kind < kFindingKinds; ++kind) {
      out += ",\"" + std::string(kTotalNames[kind]) + "\":" + std::to_string(totals.findings[kind]);
    }
    out += "}}\n";
    out_.flush();
  }

 private:
  // A path (a file-system text) or catalogue bytes as a JSON string.
  void appendString(std::string& out, std::string_view text, bool fileSystem) const {
    if (fileSystem) {
      out_.forms().appendJsonFileSystemText(out, text);
    } else {
      out_.forms().appendJsonBytes(out, text);
    }
  }

  ViewOutput& out_;
  std::int64_t findings_ = 0;
};

}  // namespace

std::unique_ptr<ReportForm> textReport(ViewOutput& out) {
  return std::make_unique<TextReport>(out);
}

std::unique_ptr<ReportForm> jsonReport(ViewOutput& out) {
  return std::make_unique<JsonReport>(out);
}

}  // namespace tavlorn
