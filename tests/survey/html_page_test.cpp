// The page of --list=html as a reader sees it: headless Chromium (Debian
// package chromium) loads it, at the width of a desktop and of a phone, in
// light and dark, and the test reads and types in it through the DevTools
// protocol.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/browser.h"
#include "support/corpus.h"
#include "support/json.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::Browser;
using testing::Json;
using testing::TempDir;

#define SKIP_WITHOUT_A_BROWSER()                                                    \
  if (const std::string why = Browser::missing(); !why.empty()) {                   \
    GTEST_SKIP() << why << ": the page of --list=html is not checked in a browser"; \
  }

// Every entry row of the page: its name (without the new mark), its size,
// its description, whether it shows and whether it is marked new.
constexpr const char* kRows =
    "[...document.querySelectorAll('main tbody tr')].map(r => ({"
    "name: r.querySelector('td.name').firstChild.textContent,"
    "size: r.querySelector('td.size').textContent,"
    "bytes: r.querySelector('td.size').title,"
    "description: r.querySelector('td.description').textContent,"
    "link: r.querySelector('td.name a') ? r.querySelector('td.name a').href : '',"
    "isNew: !!r.querySelector('mark'),"
    "shown: r.offsetParent !== null}))";

std::vector<std::string> texts(const Json& rows, const std::string& member) {
  std::vector<std::string> values;
  for (const Json& row : rows.items) values.push_back(row[member].string);
  return values;
}

TEST(HtmlPage, ShowsEveryEntryOnceWithItsTextLinkSizeAndMarks) {
  SKIP_WITHOUT_A_BROWSER();
  TempDir area;
  // A FILE_ID.DIZ drawn in CP437, a catalogue's attempts at markup, the
  // escape sequences of an ANSI screen, a name the directory spells in small
  // letters and one that needs percent-encoding.
  area.write("FILES.BBS",
             "  \x1B[1;33mThe \x1B[44mdoor\x1B[0m games\r\n"
             "DIZ.ZIP      \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n"
             "             \xBA COOL \xBA  caf\x82\r\n"
             "             \xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n"
             "x<script>x</script> <b>not bold</b> & \"quoted\" &amp;\r\n"
             "A&B.ZIP      Tom & Jerry \x1B[5mblinks\x1B[0m\r\n"
             "BIG.ZIP      Large\r\n"
             "DIZ.ZIP      the same name again: not an entry\r\n");
  area.write("DIZ.ZIP", "zip");
  area.write("a&b.zip", std::string(1536, 'a'));
  testing::setModified(area.at("a&b.zip"), 1706702400);  // 2024-01-31
  area.makeDirectory("ru area");
  area.write("ru area/FILES.BBS", "RU.ZIP \x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r\n");
  TempDir pages;
  const std::string page = pages.at("cp437.html");
  ASSERT_EQ(testing::runProgramIn(area.path(), {"--list=html", "/ALL", "--codepage=437",
                                                "--link=https://bbs.example/files/",
                                                "--title=Night & Day", "--output=" + page})
                .status,
            0);
  ASSERT_EQ(testing::runProgramIn(area.path(),
                                  {"--list=html", "/ALL", "--output=" + pages.at("cp866.html")})
                .status,
            0);

  Browser browser;
  browser.open("file://" + page, 1100, 800);
  EXPECT_EQ(browser.evaluate("document.title").string, "Night & Day");
  const Json rows = browser.evaluate(kRows);
  ASSERT_EQ(rows.items.size(), 5u);
  EXPECT_EQ(texts(rows, "name"), (std::vector<std::string>{"DIZ.ZIP", "x<script>x</script>",
                                                           "A&B.ZIP", "BIG.ZIP", "RU.ZIP"}));
  EXPECT_EQ(rows.items[0]["description"].string,
            "\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2557\n"
            "\u2551 COOL \u2551  caf\u00E9\n"
            "\u255A\u2550\u2550\u2550\u2550\u2550\u2550\u255D");
  EXPECT_EQ(rows.items[1]["description"].string, "<b>not bold</b> & \"quoted\" &amp;");
  // No escape sequence, nor its remains, shows.
  EXPECT_EQ(rows.items[2]["description"].string, "Tom & Jerry blinks");
  EXPECT_EQ(browser.evaluate("document.querySelector('main h2 a').textContent").string,
            "The door games");
  // Sizes for a reader, the bytes on hover; missing in words; new marked.
  EXPECT_EQ(texts(rows, "size"),
            (std::vector<std::string>{"3 B", "missing", "1.5 KB", "missing", "missing"}));
  EXPECT_EQ(texts(rows, "bytes"), (std::vector<std::string>{"3 bytes", "", "1536 bytes", "", ""}));
  EXPECT_TRUE(rows.items[0]["isNew"].boolean);
  EXPECT_FALSE(rows.items[3]["isNew"].boolean);
  // Present files link to the name on disk, every part percent-encoded.
  EXPECT_EQ(texts(rows, "link"),
            (std::vector<std::string>{"https://bbs.example/files/DIZ.ZIP", "",
                                      "https://bbs.example/files/a%26b.zip", "", ""}));
  // Markup from a catalogue stays text: one script (the page's own), no bold.
  EXPECT_EQ(browser.evaluate("document.scripts.length").number, 1);
  EXPECT_EQ(browser.evaluate("document.querySelectorAll('main b').length").number, 0);
  // Anchors made of the directory: "ru area" is ru_20area, whatever comes before it.
  EXPECT_EQ(browser
                .evaluate("[...document.querySelectorAll('main section')].map(s => s.id)"
                          ".join(' ')")
                .string,
            "area-. area-ru_20area");

  // The search box finds names and descriptions, not the words of a size,
  // a date or a mark.
  const struct {
    const char* typed;
    std::vector<std::string> shown;
  } searches[] = {
      {"large", {"BIG.ZIP"}}, {"jerry a&b", {"A&B.ZIP"}}, {"missing", {}}, {"new", {}}, {"kb", {}},
      {"2024", {}},
  };
  for (const auto& search : searches) {
    SCOPED_TRACE(search.typed);
    browser.evaluate("document.getElementById('search').focus()");
    browser.type(search.typed);
    std::vector<std::string> shown;
    for (const Json& row : browser.evaluate(kRows).items) {
      if (row["shown"].boolean) shown.push_back(row["name"].string);
    }
    EXPECT_EQ(shown, search.shown);
    browser.type(std::string(std::string_view(search.typed).size(), '\b'));
  }

  browser.open("file://" + pages.at("cp866.html"), 1100, 800);
  const Json cyrillic = browser.evaluate(kRows);
  ASSERT_EQ(cyrillic.items.size(), 5u);
  EXPECT_EQ(cyrillic.items[4]["description"].string, "Привет, мир!");
  EXPECT_EQ(browser.evaluate("document.title").string, "All files");
}

// The relative luminance of a CSS colour "rgb(r, g, b)".
constexpr const char* kContrast = R"((() => {
  const luminance = c => {
    const [r, g, b] = c.match(/[\d.]+/g).slice(0, 3).map(v => {
      v = v / 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const background = e => {
    for (; e; e = e.parentElement) {
      const c = getComputedStyle(e).backgroundColor;
      if (!/rgba\(.*, 0\)$/.test(c) && c !== 'transparent') return c;
    }
    return 'rgb(255, 255, 255)';
  };
  const pick = ['h1', '.made', 'nav a', 'nav .counts', 'main h2 a', 'main .path', 'main .counts',
                'pre.header', 'th', 'td.name', 'td.name a', 'td.description', 'td.date', 'mark',
                'tr.missing td.name', 'tr.missing td.size', 'footer .counts', '#search'];
  return pick.map(s => {
    const e = document.querySelector(s);
    if (!e) return {what: s, ratio: 0};
    const a = luminance(getComputedStyle(e).color), b = luminance(background(e));
    return {what: s, ratio: (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)};
  });
})())";

// The items of the index whose number (drawn outside the item, in the font
// of the item) stands on a line of another item's text, "" for none.
constexpr const char* kIndexOverlaps = R"((() => {
  const items = [...document.querySelectorAll('nav li')];
  const lines = items.map(li => {
    const range = document.createRange();
    range.selectNodeContents(li);
    return [...range.getClientRects()];
  });
  const overlaps = [];
  items.forEach((li, i) => {
    const probe = document.createElement('span');
    probe.textContent = (i + 1) + '. ';
    probe.style.position = 'absolute';
    li.appendChild(probe);
    const width = probe.getBoundingClientRect().width;
    probe.remove();
    // With half an em clear of it on the left, so that it is read apart.
    const clear = parseFloat(getComputedStyle(li).fontSize) / 2;
    const first = lines[i][0];
    const marker = {left: first.left - width - clear, right: first.left, top: first.top,
                    bottom: first.bottom};
    lines.forEach((rects, j) => {
      if (j === i) return;
      for (const r of rects) {
        if (r.left < marker.right && r.right > marker.left && r.top < marker.bottom &&
            r.bottom > marker.top) {
          overlaps.push((i + 1) + ' on ' + (j + 1));
          return;
        }
      }
    });
  });
  return overlaps.join(', ');
})())";

// An index of more areas than one column takes, their titles long enough to
// fill a column's lines: no item's number stands on another item's text.
TEST(HtmlPage, TheIndexNumbersStandClearOfTheItems) {
  SKIP_WITHOUT_A_BROWSER();
  TempDir tree;
  for (int i = 1; i <= 15; ++i) {
    // A word wider than a column is broken anywhere, so that its lines reach
    // the column's end.
    const std::string area = "area" + std::to_string(i);
    tree.makeDirectory(area);
    tree.write(area + "/FILES.BBS", " Volume" + std::string(80, 'x') + "\r\nA.ZIP a\r\n");
  }
  TempDir pages;
  ASSERT_EQ(
      testing::runProgramIn(tree.path(), {"--list=html", "/ALL", "--output=" + pages.at("i.html")})
          .status,
      0);
  Browser browser;
  for (const int width : {1100, 390}) {
    SCOPED_TRACE(width);
    browser.open("file://" + pages.at("i.html"), width, 800);
    EXPECT_EQ(browser.evaluate(kIndexOverlaps).string, "");
  }
}

TEST(HtmlPage, OfTheCorpusTreeReadsOnADesktopAndAPhoneInLightAndDark) {
  SKIP_WITHOUT_A_BROWSER();
  // Every catalogue of the corpus in a directory of its own, every third
  // entry's file there.
  TempDir tree;
  int number = 0;
  for (const testing::CorpusCatalogue& catalogue : testing::corpusCatalogues()) {
    const std::string area = "area" + std::to_string(++number);
    tree.makeDirectory(area);
    tree.write(area + "/FILES.BBS", testing::readFile(catalogue.path));
  }
  const testing::RunResult json = testing::runProgramIn(tree.path(), {"--list=json", "/ALL"});
  ASSERT_EQ(json.status, 0) << json.errors;
  std::vector<std::string> listed;
  int made = 0;
  const Json list = testing::checkedJson(json.output, "list");
  for (const Json& area : list["areas"].items) {
    const std::string directory = area["path"].string.substr(0, area["path"].string.rfind('/'));
    for (const Json& entry : area["entries"].items) {
      listed.push_back(entry["name"].string);
      const std::string& name = entry["name"].string;
      std::string file = directory + "/";
      file += name;
      if (++made % 3 == 0 && name.find_first_of("/\\") == std::string::npos && !tree.exists(file)) {
        tree.write(file, "file of " + name);
      }
    }
  }
  ASSERT_GT(listed.size(), 100u);
  TempDir pages;
  const std::string page = pages.at("all.html");
  ASSERT_EQ(testing::runProgramIn(tree.path(), {"--list=html", "/ALL", "--output=" + page,
                                                "--link=https://bbs.example/files"})
                .status,
            0);
  const char* screenshots = std::getenv("TAVLORN_SCREENSHOTS");

  Browser browser;
  for (const int width : {1100, 390}) {
    for (const char* scheme : {"light", "dark"}) {
      SCOPED_TRACE(std::to_string(width) + " px, " + scheme);
      browser.open("file://" + page, width, 800, scheme);
      if (screenshots != nullptr) {
        // The top, and an area with a drawing, for a person to look at.
        const std::string name =
            std::string(screenshots) + "/page-" + std::to_string(width) + "-" + scheme;
        browser.screenshot(name + "-top.png");
        browser.evaluate("location.hash = '#area-area7'");
        browser.screenshot(name + "-area7.png");
      }
      // Nothing wider than the screen, so no sideways scroll.
      EXPECT_LE(browser.evaluate("document.documentElement.scrollWidth").number, width);
      EXPECT_EQ(browser.evaluate(kIndexOverlaps).string, "");
      for (const Json& item : browser.evaluate(kContrast).items) {
        EXPECT_GE(item["ratio"].number, 4.5) << item["what"].string;
      }
    }
  }

  // Every entry once, in the order of the list.
  const Json rows = browser.evaluate(kRows);
  EXPECT_EQ(texts(rows, "name"), listed);
  // The index on top, a link to every area, each leading to its section.
  EXPECT_TRUE(browser
                  .evaluate("document.querySelector('nav').getBoundingClientRect().top < "
                            "document.querySelector('main').getBoundingClientRect().top")
                  .boolean);
  const Json links = browser.evaluate(
      "[...document.querySelectorAll('nav a')].map(a => { a.click(); const s = "
      "document.getElementById(a.hash.slice(1)); const top = s.getBoundingClientRect().top; "
      "return s.tagName === 'SECTION' && (Math.abs(top) < 2 || innerHeight + scrollY >= "
      "document.documentElement.scrollHeight - 1); })");
  ASSERT_EQ(links.items.size(), static_cast<std::size_t>(number));
  for (std::size_t i = 0; i < links.items.size(); ++i) EXPECT_TRUE(links.items[i].boolean) << i;

  // Typing hides what does not match, and clearing shows it all again.
  browser.evaluate("document.getElementById('search').focus()");
  browser.type("zip nine");
  const Json found = browser.evaluate(kRows);
  std::size_t shown = 0;
  for (const Json& row : found.items) {
    const std::string text = row["name"].string + " " + row["description"].string;
    std::string lower;
    for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    const bool matches =
        lower.find("zip") != std::string::npos && lower.find("nine") != std::string::npos;
    EXPECT_EQ(row["shown"].boolean, matches) << row["name"].string;
    shown += matches ? 1 : 0;
  }
  EXPECT_GT(shown, 0u);
  EXPECT_LT(shown, found.items.size());
  browser.type(std::string(8, '\b'));
  for (const Json& row : browser.evaluate(kRows).items) EXPECT_TRUE(row["shown"].boolean);

  // Without its script the page is whole: every entry, no dead search box.
  browser.evaluate("document.querySelectorAll('main tbody tr').length");
  const std::string html = testing::readFile(page);
  const std::string withoutScript =
      html.substr(0, html.find("<script>")) + html.substr(html.find("</script>") + 9);
  testing::writeFile(pages.at("still.html"), withoutScript);
  browser.open("file://" + pages.at("still.html"), 390, 800);
  EXPECT_EQ(texts(browser.evaluate(kRows), "name"), listed);
  EXPECT_TRUE(browser.evaluate("document.querySelector('form.search').hidden").boolean);
  // Nothing is fetched from anywhere: no font, no style sheet, no image.
  EXPECT_EQ(browser.evaluate("performance.getEntriesByType('resource').length").number, 0);
  EXPECT_EQ(html.find("url("), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
}

}  // namespace
}  // namespace tavlorn
