// The page of --list=html as a real browser reads it: headless Chromium
// (Debian package chromium) loads it and gives back its DOM.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/json.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

bool haveChromium() {
  return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

// The DOM of the page at `page` once Chromium has parsed it, serialised.
std::string domOf(const std::string& page) {
  const TempDir profile;
  const TempDir out;
  // As root Chromium refuses to start without --no-sandbox.
  const std::string sandbox = ::geteuid() == 0 ? " --no-sandbox" : "";
  const std::string command =
      "timeout 120 chromium --headless --disable-gpu --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync"
      " --user-data-dir='" +
      profile.path() + "'" + sandbox + " --dump-dom 'file://" + page + "' >'" + out.at("dom.html") +
      "' 2>'" + out.at("errors.txt") + "'";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command << "\n" << out.read("errors.txt");
  return out.read("dom.html");
}

// The text of an element's serialised content: tags left out, the entities
// Chromium writes turned back into characters.
std::string textOf(std::string html) {
  std::string text;
  for (std::size_t at = 0; at < html.size();) {
    if (html[at] == '<') {
      at = html.find('>', at) + 1;
      continue;
    }
    if (html[at] == '&') {
      const std::size_t end = html.find(';', at);
      const std::string entity = html.substr(at, end + 1 - at);
      text += entity == "&amp;"    ? "&"
              : entity == "&lt;"   ? "<"
              : entity == "&gt;"   ? ">"
              : entity == "&quot;" ? "\""
              : entity == "&nbsp;" ? "\u00A0"
                                   : entity;
      at = end + 1;
      continue;
    }
    text += html[at++];
  }
  return text;
}

// Every table row of the DOM's entries: the texts of its name and description cells.
struct Row {
  std::string name;
  std::string description;
};

std::vector<Row> entryRows(const std::string& dom) {
  std::vector<Row> rows;
  const std::string nameCell = "<td class=\"name\">";
  const std::string descriptionCell = "<td class=\"description\">";
  for (std::size_t at = 0; (at = dom.find(nameCell, at)) != std::string::npos;) {
    at += nameCell.size();
    Row row;
    row.name = textOf(dom.substr(at, dom.find("</td>", at) - at));
    const std::size_t description = dom.find(descriptionCell, at) + descriptionCell.size();
    row.description = textOf(dom.substr(description, dom.find("</td>", description) - description));
    rows.push_back(row);
  }
  return rows;
}

TEST(HtmlPage, ShowsEveryEntryOnceWithItsTextInARealBrowser) {
  if (!haveChromium()) {
    GTEST_SKIP() << "chromium is not installed (Debian: apt-get install chromium): the page "
                    "of --list=html is not checked in a browser";
  }
  TempDir area;
  // A FILE_ID.DIZ drawn in CP437, and a catalogue's attempts at markup.
  area.write("FILES.BBS",
             "  header lines are no entries\r\n"
             "DIZ.ZIP      \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n"
             "             \xBA COOL \xBA  caf\x82\r\n"
             "             \xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n"
             "x<script>x</script> <b>not bold</b> & \"quoted\" &amp;\r\n"
             "A&B.ZIP      Tom & Jerry\r\n"
             "DIZ.ZIP      the same name again: not an entry\r\n");
  area.write("DIZ.ZIP", "zip");
  area.makeDirectory("ru");
  area.write("ru/FILES.BBS", "RU.ZIP \x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r\n");
  TempDir pages;
  ASSERT_EQ(testing::runProgramIn(area.path(), {"--list=html", "/ALL", "--codepage=437",
                                                "--output=" + pages.at("cp437.html")})
                .status,
            0);
  ASSERT_EQ(testing::runProgramIn(area.path(),
                                  {"--list=html", "/ALL", "--output=" + pages.at("cp866.html")})
                .status,
            0);

  const std::string dom = domOf(pages.at("cp437.html"));
  ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
  const std::vector<Row> rows = entryRows(dom);
  ASSERT_EQ(rows.size(), 4u) << dom;
  EXPECT_EQ(rows[0].name, "DIZ.ZIP");
  EXPECT_EQ(rows[0].description,
            "\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2557\n"
            "\u2551 COOL \u2551  caf\u00E9\n"
            "\u255A\u2550\u2550\u2550\u2550\u2550\u2550\u255D");
  EXPECT_EQ(rows[1].name, "x<script>x</script>");
  EXPECT_EQ(rows[1].description, "<b>not bold</b> & \"quoted\" &amp;");
  EXPECT_EQ(rows[2].name, "A&B.ZIP");
  EXPECT_EQ(rows[2].description, "Tom & Jerry");
  EXPECT_EQ(rows[3].name, "RU.ZIP");
  // Markup from a catalogue stays text: the page has no script and no bold.
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  EXPECT_EQ(dom.find("<b>"), std::string::npos);
  EXPECT_NE(dom.find("id=\"area-2\""), std::string::npos);

  const std::vector<Row> cyrillic = entryRows(domOf(pages.at("cp866.html")));
  ASSERT_EQ(cyrillic.size(), 4u);
  EXPECT_EQ(cyrillic[3].description, "Привет, мир!");
}

TEST(HtmlPage, OfTheCorpusHoldsEveryEntryOfTheListInItsOrder) {
  if (!haveChromium()) {
    GTEST_SKIP() << "chromium is not installed (Debian: apt-get install chromium): the page "
                    "of --list=html is not checked in a browser";
  }
  // Every catalogue of the corpus in a directory of its own, one page for all.
  TempDir tree;
  int number = 0;
  for (const testing::CorpusCatalogue& catalogue : testing::corpusCatalogues()) {
    const std::string area = "area" + std::to_string(++number);
    tree.makeDirectory(area);
    tree.write(area + "/FILES.BBS", testing::readFile(catalogue.path));
  }
  TempDir pages;
  const testing::RunResult json = testing::runProgramIn(tree.path(), {"--list=json", "/ALL"});
  ASSERT_EQ(json.status, 0) << json.errors;
  ASSERT_EQ(testing::runProgramIn(tree.path(),
                                  {"--list=html", "/ALL", "--output=" + pages.at("all.html")})
                .status,
            0);
  const testing::Json list = testing::checkedJson(json.output, "list");
  std::vector<std::string> listed;
  for (const testing::Json& area : list["areas"].items) {
    for (const testing::Json& entry : area["entries"].items) listed.push_back(entry["name"].string);
  }
  std::vector<std::string> shown;
  for (const Row& row : entryRows(domOf(pages.at("all.html")))) shown.push_back(row.name);
  EXPECT_EQ(shown, listed);
  EXPECT_GT(listed.size(), 100u);
}

}  // namespace
}  // namespace tavlorn
