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
  const std::string_view text = trimBlanksAndTabs(line);
  for (std::string_view placeholder : kPlaceholders) {
    if (equalIgnoringCase(text, placeholder)) return true;
  }
  return false;
}

}  // namespace tavlorn
