#include "screen/markup.h"

#include "basic/number.h"
#include "basic/text.h"

namespace tavlorn {

void printMarkup(Console& console, std::string_view text) {
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t i = 1;
  while (i <= length) {
    const std::string_view c = sliceText(text, i, 1);
    const std::int64_t close = c == "%" ? findText(i + 1, text, "%") : 0;
    if (close != 0) {
      // The code text keeps its closing "%": read as a type mark, it lets only
      // a plain whole number through.
      console.setColour(toInteger(textToNumber(sliceText(text, i + 1, close - i))));
      i = close + 1;
    } else {
      console.printText(c);
      ++i;
    }
  }
  console.printLineEnd();
}

}  // namespace tavlorn
