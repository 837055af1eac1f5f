// What the tree walk shows between the jobs' own screens.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/console.h"

namespace tavlorn {

class WalkScreen {
 public:
  explicit WalkScreen(Console& console) : console_(console) {}

  void startListing();
  // A directory the listing could not read, where its catalogues would have
  // come. The screen is flushed, so that a reason written after it follows it.
  void passedOver(std::string_view directory);
  void reportProcessed(std::int32_t processedCount);

 private:
  Console& console_;
};

}  // namespace tavlorn
