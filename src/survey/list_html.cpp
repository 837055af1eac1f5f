// The HTML list: one page that needs nothing else (no font, no file, no
// address elsewhere), complete without its script; the index of the areas
// on top, a section per area with an anchor made of its directory, one
// column layout for all, every text escaped.
#include <string>

#include "survey/entry_lines.h"
#include "survey/iso_time.h"
#include "survey/list_forms.h"
#include "survey/text_forms.h"
#include "survey/web_forms.h"

namespace tavlorn {

namespace {

// The index comes last in the page, since only the walk's end knows every
// area (the page is written as the walk goes, holding one catalogue); the
// body's flex order shows it first. Its numbers stand outside their items,
// in each item's own margin, so that they stay in their column and clear of
// the text of the column before. The same widths for every area's table.
// Descriptions in a monospaced font that has the box-drawing characters, so
// that the drawings of FILE_ID.DIZ files keep their shape. On a narrow screen
// each entry is a block, its description under its name.
constexpr std::string_view kStyle =
    ":root{color-scheme:light dark;--fg:#1f1f1c;--bg:#fbfbf8;--muted:#595954;--rule:#d9d9d2;"
    "--head:#efefe9;--link:#0b4fa8;--new-fg:#fff;--new-bg:#1b6b33;--gone:#8c1d1d}\n"
    "@media (prefers-color-scheme:dark){:root{--fg:#e8e8e3;--bg:#161615;--muted:#aeaea6;"
    "--rule:#3a3a36;--head:#252522;--link:#8fb8ff;--new-fg:#0d0d0c;--new-bg:#6fd08c;"
    "--gone:#ff9a9a}}\n"
    "*{box-sizing:border-box}\n[hidden]{display:none!important}\n"
    "body{font-family:system-ui,sans-serif;margin:0 auto;padding:1em 1.5em;max-width:80em;"
    "color:var(--fg);background:var(--bg);display:flex;flex-direction:column;"
    "overflow-wrap:anywhere}\n"
    "header{order:-2}\nnav{order:-1}\nmain{order:0}\nfooter{order:1}\n"
    "a{color:var(--link)}\nh1{font-size:1.5em;margin:.2em 0}\n"
    "h2{font-size:1.15em;margin:1.8em 0 .2em}\nh2 a{color:inherit;text-decoration:none}\n"
    ".path,.counts,.made,#found{color:var(--muted)}\n.path{font-weight:normal;font-size:.85em}\n"
    ".counts{margin:.2em 0 .5em}\n.full{color:var(--gone);margin:.2em 0 .5em}\n"
    "pre,td.name,td.description{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,"
    "\"Courier New\",monospace;font-size:.9em}\n"
    "pre{white-space:pre-wrap;margin:.3em 0;color:var(--muted)}\n"
    "#search{font:inherit;padding:.3em .5em;width:22em;max-width:100%;color:var(--fg);"
    "background:var(--bg);border:1px solid var(--muted);border-radius:.3em}\n"
    "nav ol{columns:22em;column-gap:2em;padding-left:0;margin:.3em 0}\n"
    "nav li{break-inside:avoid;margin-left:2.4em}\n"
    "table{border-collapse:collapse;width:100%;table-layout:fixed}\n"
    "col.name{width:15ch}\ncol.size{width:6.5em}\ncol.date{width:7.5em}\n"
    "th,td{text-align:left;vertical-align:top;padding:.25em .5em;"
    "border-bottom:1px solid var(--rule)}\n"
    "th{background:var(--head)}\n.size{text-align:right;white-space:nowrap}\n"
    ".date{white-space:nowrap}\ntd.description{white-space:pre-wrap;line-height:1.2}\n"
    "mark{color:var(--new-fg);background:var(--new-bg);border-radius:.25em;padding:0 .3em;"
    "font:bold .75em system-ui,sans-serif;margin-left:.4em;white-space:nowrap}\n"
    "tr.missing td{color:var(--muted)}\ntr.missing .size{color:var(--gone);font-style:italic}\n"
    "@media (max-width:40em){body{padding:.6em}\nthead{display:none}\n"
    "table,tbody,tr,td{display:block}\n"
    "tr{display:grid;grid-template-columns:1fr auto auto;"
    "border-bottom:1px solid var(--rule);padding:.3em 0}\n"
    "td{border:0;padding:.1em .3em}\ntd.description{grid-column:1/-1;font-size:.85em}}\n";

// Filters the entries as one types: every word must be in the entry's name
// or its description (not in its size, its date or its marks).
constexpr std::string_view kScript =
    "(function(){var box=document.getElementById('search'),found=document.getElementById('found');"
    "var rows=[].slice.call(document.querySelectorAll('main tbody tr'));"
    "function named(c){var t='';[].forEach.call(c.childNodes,function(n){"
    "if(n.nodeName!=='MARK')t+=n.textContent;});return t;}"
    "var texts=rows.map(function(r){"
    "return (named(r.cells[0])+'\\n'+r.cells[r.cells.length-1].textContent).toLowerCase();});"
    "var sections=[].slice.call(document.querySelectorAll('main section'));"
    "box.form.hidden=false;box.form.addEventListener('submit',function(e){e.preventDefault();});"
    "box.addEventListener('input',function(){"
    "var words=box.value.toLowerCase().split(/\\s+/).filter(Boolean),shown=0;"
    "rows.forEach(function(r,i){var hit=words.every(function(w){return texts[i].indexOf(w)>=0;});"
    "r.hidden=!hit;if(hit)shown++;});"
    "sections.forEach(function(s){s.hidden=words.length>0&&!s.querySelector('tbody "
    "tr:not([hidden])');});"
    "found.textContent=words.length?shown+' of '+rows.length+' files':'';});})();\n";

std::string plural(std::int64_t count, const char* one, const char* more) {
  return std::to_string(count) + " " + (count == 1 ? one : more);
}

// "25 files, 3 new, 2 missing, 1.2 MB".
std::string countsWords(const ListCounts& counts) {
  std::string words = plural(counts.entries, "file", "files");
  if (counts.newFiles > 0) words += ", " + std::to_string(counts.newFiles) + " new";
  if (counts.missing > 0) words += ", " + std::to_string(counts.missing) + " missing";
  if (counts.bytes > 0) words += ", " + readableSize(counts.bytes);
  return words;
}

class HtmlList : public ListForm {
 public:
  explicit HtmlList(ViewOutput& out) : out_(out) {}

  void begin(const ListHeading& heading) override {
    std::string title;
    if (heading.title.empty()) {
      title = defaultTitle(heading);
    } else {
      out_.forms().appendHtmlFileSystemText(title, heading.title);
    }
    link_ = heading.link;
    const std::string made = isoTime(heading.made);
    const std::string days = newDaysLine(heading);
    std::string& out = out_.buffer();
    out +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"generator\" content=\"tavlorn\">\n<title>" +
        title + (days.empty() ? "" : ": " + days) + "</title>\n<style>\n";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<header>\n<h1>" + title + "</h1>\n<p class=\"made\">" +
           (days.empty() ? "" : days + " &middot; ") + "Made <time datetime=\"" + made + "\">" +
           made.substr(0, 10) + " " + made.substr(11, 5) +
           " UTC</time> &middot; <a href=\"#index\">Areas</a></p>\n"
           "<form class=\"search\" role=\"search\" hidden><input type=\"search\" id=\"search\" "
           "placeholder=\"Search names and descriptions\" aria-label=\"Search names and "
           "descriptions\" autocomplete=\"off\"> <output id=\"found\" for=\"search\"></output>"
           "</form>\n</header>\n<main>\n";
    index_ = "<nav id=\"index\" aria-label=\"Areas\">\n<h2>Areas</h2>\n<ol>\n";
  }

  void startArea(const AreaHeading& area) override {
    path_ = area.path;
    const std::string anchor = areaAnchor(area.path);
    std::string title;
    if (area.title.empty()) {
      out_.forms().appendHtmlFileSystemText(title, areaDirectory(area.path));
    } else {
      out_.forms().appendHtmlBytes(title, area.title);
    }
    std::string path;
    out_.forms().appendHtmlFileSystemText(path, area.path);
    std::string counts = countsWords(area.counts);
    if (area.onlyFirst) counts += ", entry table full";
    index_ += "<li><a href=\"#" + anchor + "\">" + title + "</a> <span class=\"path\">" + path +
              "</span> <span class=\"counts\">" + counts + "</span></li>\n";

    std::string& out = out_.buffer();
    out += "<section id=\"" + anchor + "\">\n<h2><a href=\"#" + anchor + "\">" + title +
           "</a> <span class=\"path\">" + path + "</span></h2>\n";
    if (!area.header.empty()) {
      out += "<pre class=\"header\">";
      bool first = true;
      for (const std::string& line : area.header) {
        if (!first) out += '\n';
        first = false;
        out_.forms().appendHtmlBytes(out, line);
      }
      out += "</pre>\n";
    }
    out += "<p class=\"counts\">" + counts + "</p>\n";
    if (area.onlyFirst) {
      out += "<p class=\"full\">Only the first " + std::to_string(*area.onlyFirst) +
             " entries: the catalogue holds more than the entry table.</p>\n";
    }
    out +=
        "<table>\n<colgroup><col class=\"name\"><col class=\"size\"><col class=\"date\">"
        "<col class=\"description\"></colgroup>\n"
        "<thead><tr><th class=\"name\">Name</th><th class=\"size\">Size</th>"
        "<th class=\"date\">Date</th><th class=\"description\">Description</th></tr></thead>\n"
        "<tbody>\n";
  }

  void entry(const ListedEntry& entry) override {
    std::string& out = out_.buffer();
    const ListedFile& file = entry.file;
    out += !file.present ? "<tr class=\"missing\">" : entry.isNew ? "<tr class=\"new\">" : "<tr>";
    out += "<td class=\"name\">";
    if (file.present && !link_.empty()) {
      out += "<a href=\"";
      out_.forms().appendHtmlFileSystemText(out, downloadAddress(link_, path_, file.name));
      out += "\">";
      out_.forms().appendHtmlBytes(out, withoutEscapes(entry.name, scratch_));
      out += "</a>";
    } else {
      out_.forms().appendHtmlBytes(out, withoutEscapes(entry.name, scratch_));
    }
    if (entry.isNew) out += "<mark>new</mark>";
    if (file.present) {
      out += "</td><td class=\"size\" title=\"";
      out += std::to_string(file.size);
      out += file.size == 1 ? " byte\">" : " bytes\">";
      out += readableSize(file.size);
      out += "</td><td class=\"date\">";
      out += isoDate(file.modified);
    } else {
      out += "</td><td class=\"size\">missing</td><td class=\"date\">";
    }
    out += "</td><td class=\"description\">";
    bool first = true;
    descriptionOf(entry.lines, description_);
    for (const std::string_view line : description_) {
      if (!first) out += '\n';
      first = false;
      out_.forms().appendHtmlBytes(out, withoutEscapes(line, scratch_));
    }
    out += "</td></tr>\n";
    out_.flushWhenLarge();
  }

  void endArea(const ListCounts&) override {
    out_.append("</tbody>\n</table>\n</section>\n");
    out_.flush();
  }

  // In the place of the directory's areas, and in the index.
  void passedOver(std::string_view directory, std::string_view why) override {
    ++passedOver_;
    std::string shown;
    out_.forms().appendHtmlFileSystemText(shown, directory);
    std::string reason;
    out_.forms().appendHtmlFileSystemText(reason, why);
    index_ += "<li>" + shown + " <span class=\"counts\">passed over</span></li>\n";
    std::string& out = out_.buffer();
    out += "<section class=\"passed-over\">\n<h2>" + shown +
           "</h2>\n<p class=\"counts\">Passed over: " + reason + "</p>\n</section>\n";
    out_.flush();
  }

  void end(std::int64_t areas, const ListCounts& totals) override {
    std::string& out = out_.buffer();
    out += "</main>\n";
    out += index_;
    index_.clear();
    index_.shrink_to_fit();
    out += "</ol>\n</nav>\n<footer>\n<p class=\"counts\">Total: " + plural(areas, "area", "areas") +
           ", " + countsWords(totals) + passedOverText(passedOver_) + "</p>\n</footer>\n<script>\n";
    out += kScript;
    out += "</script>\n</body>\n</html>\n";
    out_.flush();
  }

 private:
  ViewOutput& out_;
  std::string link_;
  std::string path_;
  // The index's items, written at the end.
  std::string index_;
  std::vector<std::string_view> description_;
  std::string scratch_;
  std::int64_t passedOver_ = 0;
};

}  // namespace

std::unique_ptr<ListForm> htmlList(ViewOutput& out) {
  return std::make_unique<HtmlList>(out);
}

}  // namespace tavlorn
