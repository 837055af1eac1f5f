// The JSON list: one object, the areas in walk order, one entry a line.
#include <string>

#include "survey/entry_lines.h"
#include "survey/iso_time.h"
#include "survey/list_forms.h"

namespace tavlorn {

namespace {

void appendCounts(std::string& out, const ListCounts& counts) {
  out += "{\"entries\":" + std::to_string(counts.entries) +
         ",\"present\":" + std::to_string(counts.present) +
         ",\"missing\":" + std::to_string(counts.missing) +
         ",\"bytes\":" + std::to_string(counts.bytes) + "}";
}

class JsonList : public ListForm {
 public:
  explicit JsonList(ViewOutput& out) : out_(out) {}

  void begin(std::optional<int> newDays) override {
    out_.append("{\"format\":\"tavlorn-list\",\"version\":1,\"codepage\":" +
                std::to_string(out_.forms().glyphs().number()) +
                ",\"new_days\":" + (newDays ? std::to_string(*newDays) : "null") + ",\"areas\":[");
  }

  void startArea(std::string_view path, const ListCounts&) override {
    std::string& out = out_.buffer();
    if (areas_++ > 0) out += ",";
    out += "\n{\"path\":";
    out_.forms().appendJsonFileSystemText(out, path);
    out += ",\"entries\":[";
    entries_ = 0;
  }

  void entry(const ListedEntry& entry) override {
    std::string& out = out_.buffer();
    out += entries_++ > 0 ? ",\n{\"name\":" : "\n{\"name\":";
    out_.forms().appendJsonBytes(out, entry.name);
    const ListedFile& file = entry.file;
    out += ",\"present\":";
    out += file.present ? "true" : "false";
    out += ",\"size\":";
    out += file.present ? std::to_string(file.size) : "null";
    out += ",\"mtime\":";
    out += file.present ? "\"" + isoTime(file.modified) + "\"" : "null";
    out += ",\"description\":[";
    bool first = true;
    descriptionOf(entry.lines, description_);
    for (const std::string_view line : description_) {
      if (!first) out += ",";
      first = false;
      out_.forms().appendJsonBytes(out, line);
    }
    out += "]}";
    out_.flushWhenLarge();
  }

  void endArea(const ListCounts& counts) override {
    std::string& out = out_.buffer();
    out += "],\"counts\":";
    appendCounts(out, counts);
    out += "}";
    out_.flush();
  }

  void end(std::int64_t areas, const ListCounts& totals) override {
    std::string& out = out_.buffer();
    out += "\n],\"totals\":{\"areas\":" + std::to_string(areas) + ",\"counts\":";
    appendCounts(out, totals);
    out += "}}\n";
    out_.flush();
  }

 private:
  ViewOutput& out_;
  std::vector<std::string_view> description_;
  std::int64_t areas_ = 0;
  std::int64_t entries_ = 0;
};

}  // namespace

std::unique_ptr<ListForm> jsonList(ViewOutput& out) {
  return std::make_unique<JsonList>(out);
}

}  // namespace tavlorn
