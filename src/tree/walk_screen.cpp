#include "tree/walk_screen.h"

#include "basic/number.h"

namespace tavlorn {

void WalkScreen::startListing() {
  console_.printText("Create listing...");
  console_.printLineEnd();
}

void WalkScreen::passedOver(std::string_view directory) {
  console_.setColour(Colour::kLightRed);
  console_.printText("Passed over: ");
  console_.printFileSystemText(directory);
  console_.printLineEnd();
  console_.setColour(Colour::kLightGrey);
  console_.flush();
}

void WalkScreen::reportProcessed(std::int32_t processedCount) {
  console_.printText("Processed:");
  console_.printText(numberText(std::int64_t{processedCount}));
  console_.printText("files");
  console_.printLineEnd();
}

}  // namespace tavlorn
