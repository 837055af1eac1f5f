#include "app/failure_report.h"

#include <chrono>
#include <thread>

#include "files/file_errors.h"

namespace tavlorn {

std::string failureLine(const Failure& failure) {
  return std::string(failure.what()) + kReportModule + failure.place();
}

void showFailure(Console& console, const Failure& failure) {
  console.printLineEnd();
  console.printText(failureLine(failure));
  console.printLineEnd();
  console.flush();
}

void failureReport(Console& console, const Failure& failure) {
  showFailure(console, failure);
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

std::string reasonLine(const Failure& failure) {
  const std::string& area = failure.context().area;
  return errorLine(area.empty() ? reasonText(failure) : area + ": " + reasonText(failure));
}

std::string reasonText(const Failure& failure) {
  const FailureContext& context = failure.context();
  std::string line;
  if (context.subject.empty() && context.action.empty()) {
    line += failure.what();
  } else {
    if (!context.subject.empty()) line += context.subject + ": ";
    line += context.action.empty() ? std::string(failure.what()) : context.action;
    if (!context.reason.empty()) line += ": " + context.reason;
  }
  return line;
}

}  // namespace tavlorn
