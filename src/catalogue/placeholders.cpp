#include "catalogue/placeholders.h"

#include "basic/text.h"

namespace tavlorn {
namespace {

constexpr std::string_view kPlaceholders[] = {
    "",
    "No description available",
    "Description not avaliable",
    "No Description",
    "No ID File Found For This Archive File.",
};

}  // namespace

bool isPlaceholderDescription(std::string_view line) {
  std::string_view text = trimBlanksAndTabs(line);
  // "No description available." is written with its full stop as often as without.
  if (text.ends_with('.')) text = trimBlanksAndTabs(text.substr(0, text.size() - 1));
  for (std::string_view placeholder : kPlaceholders) {
    if (placeholder.ends_with('.')) placeholder.remove_suffix(1);
    if (equalIgnoringCase(text, placeholder)) return true;
  }
  return false;
}

}  // namespace tavlorn
