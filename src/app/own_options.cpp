#include "app/own_options.h"

namespace tavlorn {

namespace {

// One own option: its name as typed, whether it takes a value, and how it
// is stored. `take` returns why the value is refused, or nothing.
struct OptionRule {
  std::string_view name;
  bool takesValue;
  std::string (*take)(OwnOptions& options, std::string_view value);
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

// Takes `value` as one of the view forms `allowed` (text, json, html).
std::string takeViewForm(std::string_view value, std::initializer_list<ViewForm> allowed,
                         ViewForm& form) {
  std::string names;
  for (const ViewForm candidate : allowed) {
    const std::string_view name = candidate == ViewForm::kText   ? "text"
                                  : candidate == ViewForm::kJson ? "json"
                                                                 : "html";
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

std::string takeCodePage(std::string_view value, std::optional<CodePage>& codePage) {
  int number = 0;
  if (std::string refusal = takeWholeNumber(value, 1, 65535, number); !refusal.empty()) {
    return refusal;
  }
  codePage = systemCodePage(number);
  if (!codePage) return "not a single-byte code page that this system converts";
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
    {"--help", false,
     [](OwnOptions& o, std::string_view) { return setLongOption(o, LongOption::kHelp); }},
    {"-h", false,
     [](OwnOptions& o, std::string_view) { return setLongOption(o, LongOption::kHelp); }},
    {"--version", false,
     [](OwnOptions& o, std::string_view) { return setLongOption(o, LongOption::kVersion); }},
    {"--diff", false,
     [](OwnOptions& o, std::string_view) {
       o.diff = true;
       return std::string();
     }},
    {"--check", false,
     [](OwnOptions& o, std::string_view) {
       o.check = true;
       return std::string();
     }},
    {"--add-new", false,
     [](OwnOptions& o, std::string_view) {
       o.addNew = true;
       return std::string();
     }},
    {"--keep-going", false,
     [](OwnOptions& o, std::string_view) {
       o.keepGoing = true;
       return std::string();
     }},
    {"--max-entries", true,
     [](OwnOptions& o, std::string_view value) {
       return takeWholeNumber(value, 1, kMostEntries, o.maxEntries);
     }},
    {"--list", true,
     [](OwnOptions& o, std::string_view value) {
       return takeViewForm(value, {ViewForm::kText, ViewForm::kJson, ViewForm::kHtml}, o.list);
     }},
    {"--report", true,
     [](OwnOptions& o, std::string_view value) {
       return takeViewForm(value, {ViewForm::kText, ViewForm::kJson}, o.report);
     }},
    {"--output", true,
     [](OwnOptions& o, std::string_view value) { return takeFileName(value, o.output); }},
    {"--new", true,
     [](OwnOptions& o, std::string_view value) {
       int days = 0;
       std::string refusal = takeWholeNumber(value, 1, 36500, days);
       if (refusal.empty()) o.newDays = days;
       return refusal;
     }},
    {"--summary", true,
     [](OwnOptions& o, std::string_view value) { return takeFileName(value, o.summary); }},
    {"--codepage", true,
     [](OwnOptions& o, std::string_view value) { return takeCodePage(value, o.codePage); }},
    {"--refill", false,
     [](OwnOptions& o, std::string_view) {
       o.refill = true;
       return std::string();
     }},
    {"--exclude", true,
     [](OwnOptions& o, std::string_view value) { return takePattern(value, o.excluded); }},
    {"--tic-dir", true,
     [](OwnOptions& o, std::string_view value) {
       if (value.empty()) return std::string("not a directory's name");
       o.ticDirectory = value;
       return std::string();
     }},
};

// Options that make no sense together, and how to tell each is given.
struct Clash {
  std::string_view first;
  std::string_view second;
  bool (*given)(const OwnOptions& options);
};

bool viewing(const OwnOptions& o) {
  return o.list != ViewForm::kNone || o.report != ViewForm::kNone;
}

const char* viewName(const OwnOptions& o) {
  return o.list != ViewForm::kNone ? "--list" : "--report";
}

constexpr Clash kClashes[] = {
    // The whole diff or only the names: either would hide what the other asks for.
    {"--diff", "--check", [](const OwnOptions& o) { return o.diff && o.check; }},
    {"--list", "--report",
     [](const OwnOptions& o) { return o.list != ViewForm::kNone && o.report != ViewForm::kNone; }},
    // The views change nothing and show the catalogues as they are.
    {"", "--diff", [](const OwnOptions& o) { return viewing(o) && o.diff; }},
    {"", "--check", [](const OwnOptions& o) { return viewing(o) && o.check; }},
    {"", "--add-new", [](const OwnOptions& o) { return viewing(o) && o.addNew; }},
    {"", "--refill", [](const OwnOptions& o) { return viewing(o) && o.refill; }},
    {"--list", "--exclude",
     [](const OwnOptions& o) { return o.list != ViewForm::kNone && !o.excluded.empty(); }},
    {"", "--tic-dir", [](const OwnOptions& o) { return viewing(o) && !o.ticDirectory.empty(); }},
    // They never stop early: they write nothing of the area that a stop would cut.
    {"", "--keep-going", [](const OwnOptions& o) { return viewing(o) && o.keepGoing; }},
    // The summary is of the catalogue jobs of a run.
    {"", "--summary", [](const OwnOptions& o) { return viewing(o) && !o.summary.empty(); }},
};

// Options that only the options named beside them give a meaning.
struct Need {
  std::string_view option;
  std::string_view needs;
  bool (*unmet)(const OwnOptions& options);
};

constexpr Need kNeeds[] = {
    {"--output", "--list or --report",
     [](const OwnOptions& o) { return !o.output.empty() && !viewing(o); }},
    {"--new", "--list", [](const OwnOptions& o) { return o.newDays && o.list == ViewForm::kNone; }},
    // Only these look at uploads (the report at the files nobody listed).
    {"--exclude", "--add-new, --refill or --report",
     [](const OwnOptions& o) {
       return !o.excluded.empty() && !o.addNew && !o.refill && o.report == ViewForm::kNone;
     }},
    {"--tic-dir", "--add-new or --refill",
     [](const OwnOptions& o) { return !o.ticDirectory.empty() && !o.addNew && !o.refill; }},
};

const OptionRule* ruleFor(std::string_view name) {
  for (const OptionRule& rule : kRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

}  // namespace

bool isOwnOption(std::string_view argument) {
  return argument.starts_with("--") || argument == "-h";
}

std::string takeOwnOption(std::string_view argument, OwnOptions& options) {
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  const OptionRule* rule = ruleFor(name);
  if (!rule) return "unknown option '" + std::string(argument) + "'";
  if (equals == std::string_view::npos) {
    if (rule->takesValue)
      return std::string(argument) + ": needs a value (" + std::string(name) + "=...)";
    return rule->take(options, {});
  }
  if (!rule->takesValue) return std::string(argument) + ": takes no value";
  const std::string refusal = rule->take(options, argument.substr(equals + 1));
  if (refusal.empty()) return {};
  return std::string(argument) + ": " + refusal;
}

std::string clashOf(const OwnOptions& options) {
  for (const Clash& clash : kClashes) {
    if (clash.given(options)) {
      // An empty first name is the view given.
      const std::string first = clash.first.empty() ? viewName(options) : std::string(clash.first);
      return first + " and " + std::string(clash.second) + " cannot be used together";
    }
  }
  for (const Need& need : kNeeds) {
    if (need.unmet(options)) {
      return std::string(need.option) + " needs " + std::string(need.needs);
    }
  }
  return {};
}

}  // namespace tavlorn
