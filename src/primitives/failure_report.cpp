#include "primitives/failure_report.h"

#include <chrono>
#include <thread>

namespace tavlorn {

void failureReport(Console& console, Files& files, const Failure& failure) {
  console.printLineEnd();
  console.printText(std::string(failure.what()) + " in line 0 of module RORAZAVO at address " +
                    failure.place());
  console.printLineEnd();
  files.closeAllFilesQuietly();
  if (console.canWaitForKey()) {
    console.printLineEnd();
    console.printText("Hit any key to return to system");
    console.flush();
    // A short pause, so that a key still held from typing the command is not taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    console.waitForKey();
    console.printLineEnd();
  }
  console.flush();
}

}  // namespace tavlorn
