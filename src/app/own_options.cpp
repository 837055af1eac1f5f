#include "app/own_options.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tavlorn {

namespace {

// A set of run modes.
using Modes = unsigned;

constexpr Modes modeBit(RunMode mode) {
  return 1u << static_cast<unsigned>(mode);
}

// The modes that run the catalogue jobs, and those that view the area.
constexpr Modes kJobs = modeBit(RunMode::kRun) | modeBit(RunMode::kDiff) | modeBit(RunMode::kCheck);
constexpr Modes kViews = modeBit(RunMode::kList) | modeBit(RunMode::kReport);
constexpr Modes kEvery = kJobs | kViews;

// One own option.
struct OptionRule {
  // As typed, before any "=".
  std::string_view name;
  bool takesValue = false;
  // Stores the value, or what the flag says; returns why the value is
  // refused, or nothing. None for an option that only chooses a mode.
  std::string (*take)(OwnOptions& options, std::string_view value) = nullptr;
  // The mode it chooses, if it chooses one.
  std::optional<RunMode> chooses = std::nullopt;
  // The modes it has a meaning in. Given in another, it is refused: beside
  // that mode's option where the plain run (kRun) has it ("--list and
  // --add-new cannot be used together"), else as needing the option of one
  // of its modes ("--output needs --list or --report").
  Modes modes = kEvery;
  // Options of which one must stand beside it, if any.
  std::array<std::string_view, 4> needsOneOf{};
  // Options that cannot stand beside it, if any.
  std::array<std::string_view, 2> refuses{};
  // Its line of the help: what its value is ("N", "FILE", "text|json|html";
  // none for a flag) and what it does, in a few words. The manual tells all.
  std::string_view value = {};
  std::string_view help = {};
  // Where the value may be left out: what it then is.
  std::string_view valueWhenAbsent = {};
};

std::string setLongOption(OwnOptions& options, LongOption option) {
  if (options.longOption == LongOption::kNone) options.longOption = option;
  return {};
}

// Takes `value` into `number` when it is a whole number from `lowest` to
// `highest`, written in decimal digits alone; else says why not.
std::string takeWholeNumber(std::string_view value, int lowest, int highest, int& number) {
  std::string refusal =
      "not a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest);
  if (value.empty()) return refusal;
  long long read = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return refusal;
    read = read * 10 + (c - '0');
    if (read > highest) return refusal;
  }
  if (read < lowest) return refusal;
  number = static_cast<int>(read);
  return {};
}

// Takes `value` as one of the view forms `allowed` (text, json, html, atom).
std::string takeViewForm(std::string_view value, std::initializer_list<ViewForm> allowed,
                         ViewForm& form) {
  std::string names;
  for (const ViewForm candidate : allowed) {
    const std::string_view name = candidate == ViewForm::kText   ? "text"
                                  : candidate == ViewForm::kJson ? "json"
                                  : candidate == ViewForm::kHtml ? "html"
                                                                 : "atom";
    if (value == name) {
      form = candidate;
      return {};
    }
    names += names.empty() ? "" : ", ";
    names += name;
  }
  return "not one of " + names;
}

std::string takeFileName(std::string_view value, std::string& name) {
  if (value.empty()) return "needs a file name";
  name = value;
  return {};
}

std::string setFlag(bool& flag) {
  flag = true;
  return {};
}

std::string takeDirectory(std::string_view value, std::string& name) {
  if (value.empty()) return "not a directory's name";
  name = value;
  return {};
}

std::string takeDays(std::string_view value, std::optional<int>& days) {
  int number = 0;
  std::string refusal = takeWholeNumber(value, 1, 36500, number);
  if (refusal.empty()) days = number;
  return refusal;
}

std::string takeCodePage(std::string_view value, std::optional<CodePage>& codePage) {
  int number = 0;
  if (std::string refusal = takeWholeNumber(value, 1, 65535, number); !refusal.empty()) {
    return refusal;
  }
  codePage = systemCodePage(number);
  if (!codePage) return "not a single-byte code page that this system converts";
  return {};
}

// Takes `value` as the address a list links its files under: one that needs
// no quoting in a page or a feed.
std::string takeLink(std::string_view value, std::string& link) {
  if (value.empty()) return "needs an address (https://...)";
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || b == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\') {
      return "not an address: blanks, control bytes, quotes, angle brackets and backslashes "
             "must be percent-encoded";
    }
  }
  // A scheme is what stands before a ":" that comes before any "/", "?" or
  // "#"; without one the address is relative to the page's or the feed's.
  const std::size_t colon = value.find(':');
  if (colon != std::string_view::npos && colon < value.find_first_of("/?#")) {
    std::string scheme(value.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool known = scheme == "http" || scheme == "https" || scheme == "ftp";
    if (!known || value.substr(colon + 1, 2) != "//" || value.size() == colon + 3) {
      return "not an http, https or ftp address (https://host/...), nor a relative one";
    }
  }
  link = value;
  return {};
}

std::string takeText(std::string_view value, std::string& text) {
  if (value.empty()) return "needs a text";
  text = value;
  return {};
}

// Why `pattern` can match no area's path from the start directory, or nothing.
std::string areaPatternRefusal(std::string_view pattern) {
  if (pattern.empty()) return "an empty pattern matches no area";
  if (pattern.front() == '/') {
    return "area paths are from the start directory: a pattern that begins with / matches none";
  }
  return {};
}

// Takes `value` as a pattern of areas (name_pattern.h's matchesArea).
std::string takeAreaPattern(std::string_view value, std::vector<std::string>& patterns) {
  if (std::string refusal = areaPatternRefusal(value); !refusal.empty()) return refusal;
  patterns.emplace_back(value);
  return {};
}

// --codepage=N: the code page of all areas; --codepage=GLOB=N: of those GLOB matches.
std::string takeCodePages(std::string_view value, OwnOptions& options) {
  const std::size_t equals = value.rfind('=');
  if (equals == std::string_view::npos) return takeCodePage(value, options.codePage);
  if (std::string refusal = areaPatternRefusal(value.substr(0, equals)); !refusal.empty()) {
    return refusal;
  }
  std::optional<CodePage> page;
  std::string refusal = takeCodePage(value.substr(equals + 1), page);
  if (refusal.empty()) {
    options.areaCodePages.push_back({std::string(value.substr(0, equals)), *page});
  }
  return refusal;
}

// Takes `value` as the layout of the catalogues: "columns" (the default)
// or "keep".
std::string takeLayout(std::string_view value, Layout& layout) {
  if (value == "columns") {
    layout = Layout::kColumns;
  } else if (value == "keep") {
    layout = Layout::kKeep;
  } else {
    return "not one of columns, keep";
  }
  return {};
}

// Takes `value` as a commit of the history, as git names one.
std::string takeRevision(std::string_view value, std::optional<std::string>& revision) {
  if (value.empty()) return "names no commit of the history";
  revision = std::string(value);
  return {};
}

// Takes `value` as a pattern of file names (name_pattern.h) for --exclude.
std::string takePattern(std::string_view value, std::vector<std::string>& patterns) {
  if (value.empty()) return "an empty pattern matches no file name";
  if (value.find('/') != std::string_view::npos) {
    return "patterns are matched against file names, which hold no /";
  }
  patterns.emplace_back(value);
  return {};
}

// The options in the order of the help screen.
constexpr OptionRule kRules[] = {
    // The first of --help, -h and --version counts, beside any mode.
    {.name = "--help",
     .take = [](OwnOptions& o, std::string_view) { return setLongOption(o, LongOption::kHelp); },
     .help = "this screen, with these options"},
    {.name = "-h",
     .take = [](OwnOptions& o, std::string_view) { return setLongOption(o, LongOption::kHelp); },
     .help = "the same as --help"},
    {.name = "--version",
     .take = [](OwnOptions& o, std::string_view) { return setLongOption(o, LongOption::kVersion); },
     .help = "the version, on one line"},
    {.name = "--diff",
     .chooses = RunMode::kDiff,
     .help = "show what a run would change, as a unified diff"},
    {.name = "--check",
     .chooses = RunMode::kCheck,
     .help = "name the catalogues a run would change (status 5)"},
    // The views show the catalogues as they are.
    {.name = "--add-new",
     .take = [](OwnOptions& o, std::string_view) { return setFlag(o.settings.addNew); },
     .modes = kJobs,
     .help = "give every unlisted upload an entry and a description"},
    {.name = "--refill",
     .take = [](OwnOptions& o, std::string_view) { return setFlag(o.settings.refill); },
     .modes = kJobs,
     .help = "fill in listed entries that have no description"},
    // Only these look at uploads (the report at the files nobody listed) or
    // show names (a list leaves them out).
    {.name = "--exclude",
     .takesValue = true,
     .take = [](OwnOptions& o,
                std::string_view value) { return takePattern(value, o.settings.excluded); },
     .modes = kEvery,
     .needsOneOf = {"--add-new", "--refill", "--list", "--report"},
     .value = "GLOB",
     .help = "never take files matching GLOB as uploads; list none"},
    {.name = "--tic-dir",
     .takesValue = true,
     .take = [](OwnOptions& o,
                std::string_view value) { return takeDirectory(value, o.ticDirectory); },
     .modes = kJobs,
     .needsOneOf = {"--add-new", "--refill"},
     .value = "DIR",
     .help = "also read the .TIC files of DIR"},
    {.name = "--min-age",
     .takesValue = true,
     .take =
         [](OwnOptions& o, std::string_view value) {
           return takeWholeNumber(value, 0, kMostMinAgeMinutes, o.settings.minAgeMinutes);
         },
     .modes = kJobs,
     .needsOneOf = {"--add-new"},
     .value = "MINUTES",
     .help = "add uploads only once unchanged that long (10)"},
    // The views never stop early: they write nothing of the area that a stop would cut.
    {.name = "--keep-going",
     .take = [](OwnOptions& o, std::string_view) { return setFlag(o.keepGoing); },
     .modes = kJobs,
     .help = "leave a failing catalogue as it is and go on"},
    {.name = "--max-entries",
     .takesValue = true,
     .take =
         [](OwnOptions& o, std::string_view value) {
           return takeWholeNumber(value, 1, kMostEntries, o.settings.capacity);
         },
     .value = "N",
     .help = "room for N entries per catalogue"},
    // The views show the catalogues as they are, whatever a run would lay out.
    {.name = "--layout",
     .takesValue = true,
     .take = [](OwnOptions& o,
                std::string_view value) { return takeLayout(value, o.settings.layout); },
     .modes = kJobs,
     .value = "columns|keep",
     .help = "keep: each line as the catalogue holds it"},
    {.name = "--list",
     .takesValue = true,
     .take =
         [](OwnOptions& o, std::string_view value) {
           return takeViewForm(value,
                               {ViewForm::kText, ViewForm::kJson, ViewForm::kHtml, ViewForm::kAtom},
                               o.viewForm);
         },
     .chooses = RunMode::kList,
     .value = "text|json|html|atom",
     .help = "list the area's entries (atom: new files)"},
    {.name = "--report",
     .takesValue = true,
     .take =
         [](OwnOptions& o, std::string_view value) {
           return takeViewForm(value, {ViewForm::kText, ViewForm::kJson}, o.viewForm);
         },
     .chooses = RunMode::kReport,
     .value = "text|json",
     .help = "audit the area: missing files, uploads, blanks"},
    {.name = "--output",
     .takesValue = true,
     .take = [](OwnOptions& o, std::string_view value) { return takeFileName(value, o.output); },
     .modes = kViews,
     .value = "FILE",
     .help = "write the list or the report to FILE"},
    {.name = "--new",
     .takesValue = true,
     .take = [](OwnOptions& o, std::string_view value) { return takeDays(value, o.newDays); },
     .modes = modeBit(RunMode::kList),
     .value = "DAYS",
     .help = "list only files that arrived within DAYS days"},
    {.name = "--title",
     .takesValue = true,
     .take = [](OwnOptions& o, std::string_view value) { return takeText(value, o.title); },
     .modes = modeBit(RunMode::kList),
     .value = "TEXT",
     .help = "the list's title"},
    {.name = "--link",
     .takesValue = true,
     .take = [](OwnOptions& o, std::string_view value) { return takeLink(value, o.link); },
     .modes = modeBit(RunMode::kList),
     .value = "URL",
     .help = "link each file of the page and the feed under URL"},
    {.name = "--exclude-area",
     .takesValue = true,
     .take = [](OwnOptions& o,
                std::string_view value) { return takeAreaPattern(value, o.excludedAreas); },
     .modes = kViews,
     .value = "GLOB",
     .help = "leave the areas GLOB matches out of the view"},
    // The summary is of the catalogue jobs of a run.
    {.name = "--summary",
     .takesValue = true,
     .take = [](OwnOptions& o, std::string_view value) { return takeFileName(value, o.summary); },
     .modes = kJobs,
     .value = "FILE",
     .help = "write a JSON summary of the run to FILE"},
    {.name = "--codepage",
     .takesValue = true,
     .take = [](OwnOptions& o, std::string_view value) { return takeCodePages(value, o); },
     .value = "[GLOB=]N",
     .help = "the catalogues' code page (866), or some areas'"},
    // A run writes the history, an undo and its previews read it; the views
    // show the catalogues as they are.
    {.name = "--history",
     .takesValue = true,
     .take = [](OwnOptions& o, std::string_view value) { return takeDirectory(value, o.history); },
     .modes = kJobs,
     .value = "DIR",
     .help = "keep every catalogue's states in the git repository DIR"},
    // An undo puts earlier catalogues back as they were, and adds nothing.
    {.name = "--undo",
     .takesValue = true,
     .take = [](OwnOptions& o, std::string_view value) { return takeRevision(value, o.undo); },
     .modes = kJobs,
     .needsOneOf = {"--history"},
     .refuses = {"--add-new", "--refill"},
     .value = "REV",
     .help = "put back what the last run changed (or run REV)",
     .valueWhenAbsent = "HEAD"},
};

// Every option has its line of the help, and tells what its value is when
// it takes one: the compiler holds a new row to both.
constexpr bool everyRuleHelps() {
  for (const OptionRule& rule : kRules) {
    if (rule.help.empty() || rule.takesValue == rule.value.empty()) return false;
  }
  return true;
}
static_assert(everyRuleHelps(), "an own option without its help line or its value's name");

const OptionRule* ruleFor(std::string_view name) {
  for (const OptionRule& rule : kRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

bool given(const OwnOptions& options, std::string_view name) {
  return std::find(options.given.begin(), options.given.end(), name) != options.given.end();
}

bool hasMode(Modes modes, RunMode mode) {
  return (modes & modeBit(mode)) != 0;
}

std::string together(std::string_view first, std::string_view second) {
  return std::string(first) + " and " + std::string(second) + " cannot be used together";
}

// "--a", "--a or --b", "--a, --b or --c".
std::string oneOf(const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

// The options that choose one of `modes`.
std::vector<std::string_view> choosersOf(Modes modes) {
  std::vector<std::string_view> names;
  for (const OptionRule& rule : kRules) {
    if (rule.chooses && hasMode(modes, *rule.chooses)) names.push_back(rule.name);
  }
  return names;
}

// Two modes chosen at once. Of two previews or two views (either would hide
// what the other asks for) the first in the table is named first; a view
// (it changes nothing and shows the catalogues as they are) is named before
// a preview.
std::string twoModes(const OwnOptions& options) {
  std::vector<std::string_view> previews;
  std::vector<std::string_view> views;
  for (const OptionRule& rule : kRules) {
    if (!rule.chooses || !given(options, rule.name)) continue;
    (isView(*rule.chooses) ? views : previews).push_back(rule.name);
  }
  if (previews.size() > 1) return together(previews[0], previews[1]);
  if (views.size() > 1) return together(views[0], views[1]);
  if (!views.empty() && !previews.empty()) return together(views[0], previews[0]);
  return {};
}

}  // namespace

bool isOwnOption(std::string_view argument) {
  return argument.starts_with("--") || ruleFor(argument) != nullptr;
}

std::vector<std::string_view> ownOptionNames() {
  std::vector<std::string_view> names;
  for (const OptionRule& rule : kRules) names.push_back(rule.name);
  return names;
}

std::vector<OptionHelp> ownOptionHelp() {
  std::vector<OptionHelp> lines;
  for (const OptionRule& rule : kRules) {
    lines.push_back({rule.name, rule.value, rule.help, !rule.valueWhenAbsent.empty()});
  }
  return lines;
}

std::string takeOwnOption(std::string_view argument, OwnOptions& options) {
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  const OptionRule* rule = ruleFor(name);
  if (!rule) return "unknown option '" + std::string(argument) + "'";
  if (!given(options, rule->name)) options.given.push_back(rule->name);
  if (rule->chooses) options.mode = *rule->chooses;
  if (equals == std::string_view::npos) {
    if (rule->takesValue && rule->valueWhenAbsent.empty())
      return std::string(argument) + ": needs a value (" + std::string(name) + "=...)";
    return rule->take ? rule->take(options, rule->valueWhenAbsent) : std::string();
  }
  if (!rule->takesValue) return std::string(argument) + ": takes no value";
  const std::string refusal = rule->take(options, argument.substr(equals + 1));
  if (refusal.empty()) return {};
  return std::string(argument) + ": " + refusal;
}

std::string clashOf(const OwnOptions& options) {
  if (std::string refusal = twoModes(options); !refusal.empty()) return refusal;
  const RunMode mode = options.mode;
  const std::vector<std::string_view> modeOption = choosersOf(modeBit(mode));
  // An option of the jobs beside a view.
  for (const OptionRule& rule : kRules) {
    if (rule.chooses || !given(options, rule.name)) continue;
    if (hasMode(rule.modes, RunMode::kRun) && !hasMode(rule.modes, mode)) {
      return together(modeOption.front(), rule.name);
    }
  }
  // An option of a view without it.
  for (const OptionRule& rule : kRules) {
    if (rule.chooses || !given(options, rule.name)) continue;
    if (!hasMode(rule.modes, RunMode::kRun) && !hasMode(rule.modes, mode)) {
      return std::string(rule.name) + " needs " + oneOf(choosersOf(rule.modes));
    }
  }
  // An option beside one it refuses.
  for (const OptionRule& rule : kRules) {
    if (!given(options, rule.name)) continue;
    for (const std::string_view other : rule.refuses) {
      if (!other.empty() && given(options, other)) return together(rule.name, other);
    }
  }
  // An option without the one it needs beside it.
  for (const OptionRule& rule : kRules) {
    if (rule.needsOneOf[0].empty() || !given(options, rule.name)) continue;
    std::vector<std::string_view> needed;
    for (const std::string_view name : rule.needsOneOf) {
      if (!name.empty()) needed.push_back(name);
    }
    const bool met = std::any_of(needed.begin(), needed.end(),
                                 [&](std::string_view name) { return given(options, name); });
    if (!met) return std::string(rule.name) + " needs " + oneOf(needed);
  }
  return {};
}

}  // namespace tavlorn
