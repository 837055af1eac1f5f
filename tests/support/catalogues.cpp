#include "support/catalogues.h"

#include <algorithm>
#include <random>
#include <vector>

namespace tavlorn::testing {

std::string generatedCatalogue(int entries, int lines, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<int> order(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), random);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string text;
  for (const int i : order) {
    std::string name = "F" + std::to_string(100000 + i) + ".ZIP";
    name.resize(13, ' ');
    text += name + std::to_string(1000 + i) + " 28/07/98 [" + std::to_string(100 + i % 900) +
            "] first line of " + std::to_string(i) + "\r\n";
    for (int l = 0; l < lines; ++l) {
      std::string words(50, ' ');
      for (char& c : words) {
        if (random() % 6 != 0) c = static_cast<char>(letter(random));
      }
      text += "             " + words + "\r\n";
    }
  }
  return text;
}

}  // namespace tavlorn::testing
