#include "app/switches.h"

#include "basic/failure.h"
#include "basic/number.h"

namespace tavlorn {

namespace {

bool present(std::string_view text, std::string_view pattern) {
  return findText(text, pattern) != 0;
}

// The characters after the two characters of the switch at `p`, up to the next
// blank or the end. A missing blank stands for a place one beyond the end.
std::string_view wordAfter(std::string_view text, std::int64_t p) {
  std::int64_t q = findText(p, text, " ");
  if (q == 0) q = static_cast<std::int64_t>(text.size()) + 2;
  return sliceText(text, p + 2, q - p - 2);
}

int numberAfter(std::string_view text, std::string_view name) {
  const std::string_view word = wordAfter(text, findText(text, name));
  try {
    return toInteger(textToNumber(word));
  } catch (Failure& failure) {
    failure.addContext(std::string(name) + std::string(word),
                       "is no whole number from -32768 to 32767");
    throw;
  }
}

// The /T text. Between double quotes as typed; the forms that reach us without
// them (a shell ate the quotes of an argument that did not begin with /T) are
// taken between single quotes or up to the next blank.
Text prefixAfter(std::string_view text) {
  const std::int64_t p = findText(text, "/T");
  const std::string_view quote = "\"";
  const std::int64_t q1 = findText(p + 1, text, quote);
  if (q1 != 0) {
    std::int64_t q2 = findText(q1 + 1, text, quote);
    if (q2 == 0) q2 = static_cast<std::int64_t>(text.size()) + 2;
    return Text(sliceText(text, q1 + 1, q2 - q1 - 1));
  }
  const std::string_view rest = sliceRest(text, p + 2);
  if (!rest.empty() && rest.front() == '\'') {
    const std::string_view inner = rest.substr(1);
    return Text(inner.substr(0, inner.find('\'')));
  }
  return Text(rest.substr(0, rest.find(' ')));
}

}  // namespace

std::string columnSwitchIn(std::string_view commandText) {
  std::int64_t first = 0;
  std::string found;
  for (const std::string_view name : {"PR", "/F", "/D"}) {
    const std::int64_t at = findText(commandText, name);
    if (at == 0 || (first != 0 && at > first)) continue;
    first = at;
    found = name == "PR" ? std::string(name)
                         : std::string(name) + std::string(wordAfter(commandText, at));
  }
  return found;
}

Switches parseSwitches(std::string_view commandText, const Settings& given) {
  Switches switches{given};
  Settings& settings = switches.settings;
  const std::string_view t = commandText;
  settings.existOnly = present(t, "/E");
  settings.descriptionOnNextLine = present(t, "PR");
  settings.stripSizeAndDate = present(t, "/N");
  switches.allDirectories = present(t, "/ALL");
  settings.stripCounters = present(t, "/S");
  if (present(t, "/D")) settings.nextColumn = numberAfter(t, "/D");
  if (present(t, "/K")) settings.descriptionLimit = numberAfter(t, "/K");
  if (present(t, "/F")) settings.firstColumn = numberAfter(t, "/F");
  if (present(t, "/T")) settings.prefix = prefixAfter(t);
  if (present(t, "/C")) settings.extraLinesFile = std::string(wordAfter(t, findText(t, "/C")));
  return switches;
}

}  // namespace tavlorn
