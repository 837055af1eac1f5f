// The JSON list: one object, the areas in walk order, one entry a line.
#include <string>
#include <utility>
#include <vector>

#include "survey/entry_lines.h"
#include "survey/iso_time.h"
#include "survey/json_writer.h"
#include "survey/list_forms.h"

namespace tavlorn {

namespace {

class JsonList : public ListForm {
 public:
  explicit JsonList(ViewOutput& out) : out_(out), json_(out.buffer()) {}

  void begin(const ListHeading& heading) override {
    json_.beginDocument("list", out_.forms().glyphs().number());
    json_.key("new_days");
    if (heading.newDays) {
      json_.number(*heading.newDays);
    } else {
      json_.null();
    }
    json_.key("areas").beginArray(JsonWriter::Layout::kRecords);
  }

  void startArea(const AreaHeading& area) override {
    json_.beginObject();
    out_.forms().appendJsonFileSystemText(json_.key("path").value(), area.path);
    json_.key("codepage").number(area.codePage);
    if (area.title.empty()) {
      json_.key("title").null();
    } else {
      out_.forms().appendJsonBytes(json_.key("title").value(), area.title);
    }
    // More names than the entry table: the entries are the first ones.
    json_.key("table_full").boolean(area.onlyFirst.has_value());
    json_.key("entries").beginArray(JsonWriter::Layout::kLines);
  }

  void entry(const ListedEntry& entry) override {
    const TextForms& forms = out_.forms();
    json_.beginObject();
    forms.appendJsonBytes(json_.key("name").value(), entry.name);
    const ListedFile& file = entry.file;
    if (file.present) {
      forms.appendJsonFileSystemText(json_.key("file").value(), file.name);
    } else {
      json_.key("file").null();
    }
    json_.key("present").boolean(file.present);
    if (file.present) {
      json_.key("size").number(file.size);
      json_.key("mtime").plainText(isoTime(file.modified));
      json_.key("arrived").plainText(isoTime(file.arrived));
    } else {
      json_.key("size").null();
      json_.key("mtime").null();
      json_.key("arrived").null();
    }
    json_.key("new").boolean(entry.isNew);
    json_.key("description").beginArray();
    descriptionOf(entry.lines, description_);
    for (const std::string_view line : description_) forms.appendJsonBytes(json_.value(), line);
    json_.endArray();
    json_.endObject();
    out_.flushWhenLarge();
  }

  void endArea(const ListCounts& counts) override {
    json_.endArray();
    appendCounts(json_.key("counts"), counts);
    json_.endObject();
    out_.flush();
  }

  // Held for the end: the areas' array is written as the walk goes.
  void passedOver(std::string_view directory, std::string_view why) override {
    passedOver_.emplace_back(directory, why);
  }

  void end(std::int64_t areas, const ListCounts& totals) override {
    json_.endArray();
    json_.key("passed_over").beginArray(JsonWriter::Layout::kLines);
    for (const auto& [directory, why] : passedOver_) {
      json_.beginObject();
      out_.forms().appendJsonFileSystemText(json_.key("path").value(), directory);
      out_.forms().appendJsonFileSystemText(json_.key("reason").value(), why);
      json_.endObject();
    }
    json_.endArray();
    json_.key("totals").beginObject();
    json_.key("areas").number(areas);
    appendCounts(json_.key("counts"), totals);
    json_.endObject();
    json_.endDocument();
    out_.flush();
  }

 private:
  static void appendCounts(JsonWriter& json, const ListCounts& counts) {
    json.beginObject();
    json.key("entries").number(counts.entries);
    json.key("present").number(counts.present);
    json.key("missing").number(counts.missing);
    json.key("new").number(counts.newFiles);
    json.key("bytes").number(counts.bytes);
    json.endObject();
  }

  ViewOutput& out_;
  JsonWriter json_;
  std::vector<std::string_view> description_;
  // The directories passed over, for their array after the areas'.
  std::vector<std::pair<std::string, std::string>> passedOver_;
};

}  // namespace

std::unique_ptr<ListForm> jsonList(ViewOutput& out) {
  return std::make_unique<JsonList>(out);
}

}  // namespace tavlorn
