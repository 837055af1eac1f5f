// The HTML list: one page that needs nothing else, not even a script; a
// table per catalogue with an anchor, every text escaped.
#include <string>

#include "survey/entry_lines.h"
#include "survey/iso_time.h"
#include "survey/list_forms.h"

namespace tavlorn {

namespace {

// Descriptions in a monospaced font that has the box-drawing characters, so
// that the drawings of FILE_ID.DIZ files keep their shape.
constexpr std::string_view kStyle =
    "body{font-family:system-ui,sans-serif;margin:1.5em;color:#222;background:#fdfdfb}\n"
    "h1{font-size:1.4em}\nh2{font-size:1.1em;margin:2em 0 .3em}\n"
    "h2 a{color:inherit;text-decoration:none}\n"
    "table{border-collapse:collapse;width:100%}\n"
    "th,td{text-align:left;vertical-align:top;padding:.2em .6em;border-bottom:1px solid #ddd}\n"
    "th{background:#eee}\n.size{text-align:right;white-space:nowrap}\n"
    ".date,.name{white-space:nowrap}\n"
    "td.name,td.description{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,"
    "\"Courier New\",monospace}\n"
    "td.description{white-space:pre-wrap;line-height:1.15}\n"
    "tr.missing td{color:#999}\n.counts{color:#555;margin:.3em 0}\n";

class HtmlList : public ListForm {
 public:
  explicit HtmlList(ViewOutput& out) : out_(out) {}

  void begin(std::optional<int> newDays) override {
    const std::string title =
        newDays ? "Files changed within the last " + std::to_string(*newDays) + " days" : "Files";
    out_.append(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
        title + "</title>\n<style>\n");
    out_.append(kStyle);
    out_.append("</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n");
  }

  void startArea(std::string_view path, const ListCounts& counts) override {
    const std::string id = "area-" + std::to_string(++areas_);
    std::string& out = out_.buffer();
    out += "<section id=\"" + id + "\">\n<h2><a href=\"#" + id + "\">";
    out_.forms().appendHtmlFileSystemText(out, path);
    out += "</a></h2>\n<p class=\"counts\">" + countsText(counts) +
           "</p>\n<table>\n<thead><tr><th class=\"name\">Name</th><th class=\"size\">Size</th>"
           "<th class=\"date\">Date</th><th class=\"description\">Description</th></tr></thead>\n"
           "<tbody>\n";
  }

  void entry(const ListedEntry& entry) override {
    std::string& out = out_.buffer();
    const TextForms& forms = out_.forms();
    const ListedFile& file = entry.file;
    out += file.present ? "<tr>" : "<tr class=\"missing\">";
    out += "<td class=\"name\">";
    forms.appendHtmlBytes(out, entry.name);
    out += "</td><td class=\"size\">";
    out += file.present ? std::to_string(file.size) : "-";
    out += "</td><td class=\"date\">";
    out += file.present ? isoDate(file.modified) : "-";
    out += "</td><td class=\"description\">";
    bool first = true;
    descriptionOf(entry.lines, description_);
    for (const std::string_view line : description_) {
      if (!first) out += "\n";
      first = false;
      forms.appendHtmlBytes(out, line);
    }
    out += "</td></tr>\n";
    out_.flushWhenLarge();
  }

  void endArea(const ListCounts&) override {
    out_.append("</tbody>\n</table>\n</section>\n");
    out_.flush();
  }

  void passedOver(std::string_view directory, std::string_view why) override {
    ++passedOver_;
    std::string& out = out_.buffer();
    out += "<section class=\"passed-over\">\n<h2>";
    out_.forms().appendHtmlFileSystemText(out, directory);
    out += "</h2>\n<p class=\"counts\">Passed over: ";
    out_.forms().appendHtmlFileSystemText(out, why);
    out += "</p>\n</section>\n";
    out_.flush();
  }

  void end(std::int64_t areas, const ListCounts& totals) override {
    out_.append("<footer>\n<p class=\"counts\">Total: " + totalText(areas, totals, passedOver_) +
                "</p>\n</footer>\n</body>\n</html>\n");
    out_.flush();
  }

 private:
  ViewOutput& out_;
  std::vector<std::string_view> description_;
  std::int64_t areas_ = 0;
  std::int64_t passedOver_ = 0;
};

}  // namespace

std::unique_ptr<ListForm> htmlList(ViewOutput& out) {
  return std::make_unique<HtmlList>(out);
}

}  // namespace tavlorn
