#include "dos/failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>

#include "screen/console.h"
#include "app/failure_report.h"
#include "platform/files.h"
#include "dos/text.h"
#include "support/failure_matchers.h"
#include "support/faulty_calls.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

TEST(Failure, EveryMessageHasItsTextAndUnknownCodesAreUnprintable) {
  const std::pair<Message, const char*> table[] = {
      {Message::kIllegalFunctionCall, "Illegal function call"},
      {Message::kOverflow, "Overflow"},
      {Message::kOutOfMemory, "Out of memory"},
      {Message::kDivisionByZero, "Division by zero"},
      {Message::kTypeMismatch, "Type mismatch"},
      {Message::kOutOfStringSpace, "Out of string space"},
      {Message::kBadFileNameOrNumber, "Bad file name or number"},
      {Message::kFileNotFound, "File not found"},
      {Message::kBadFileMode, "Bad file mode"},
      {Message::kFileAlreadyOpen, "File already open"},
      {Message::kDeviceIoError, "Device I/O error"},
      {Message::kFileAlreadyExists, "File already exists"},
      {Message::kDiskFull, "Disk full"},
      {Message::kInputPastEndOfFile, "Input past end of file"},
      {Message::kBadRecordNumber, "Bad record number"},
      {Message::kBadFileName, "Bad file name"},
      {Message::kTooManyFiles, "Too many files"},
      {Message::kPermissionDenied, "Permission denied"},
      {Message::kDiskNotReady, "Disk not ready"},
      {Message::kDiskMediaError, "Disk-media error"},
      {Message::kRenameAcrossDisks, "Rename across disks"},
      {Message::kPathFileAccessError, "Path/File access error"},
      {Message::kPathNotFound, "Path not found"},
  };
  for (const auto& [message, text] : table) EXPECT_STREQ(Failure(message).what(), text);
  EXPECT_STREQ(Failure(99).what(), "Unprintable error");
  EXPECT_STREQ(Failure(0).what(), "Unprintable error");
}

Failure raisedBySearch() {
  try {
    findText(0, "abc", "b");
  } catch (const Failure& failure) {
    return failure;
  }
  return Failure(0);
}

TEST(FailureReport, PrintsOneLineWithAStablePlaceAndClosesEveryFile) {
  testing::TempDir dir;
  Console console;
  Files files(SystemCalls::real(), dir.path());
  files.openFile("OUT.TXT", OpenMode::kWriting, 7);
  files.printText(7, "buffered");
  console.printText("Reading information...");
  failureReport(console, files, raisedBySearch());
  const std::string line = console.screen().rowText(2);
  EXPECT_TRUE(std::regex_match(
      line, std::regex("Illegal function call in line 0 of module RORAZAVO at address "
                       "[0-9A-F]{4}:[0-9A-F]{4} *")))
      << line;
  EXPECT_EQ(raisedBySearch().place(), raisedBySearch().place());
  EXPECT_NE(raisedBySearch().place(), Failure(Message::kOverflow).place());
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(files.freeFileNumber(), 1);  // number 7 was closed
  EXPECT_EQ(dir.read("OUT.TXT"), "buffered");  // and its buffer written out
}

TEST(Failure, FileConditionsGiveTheirMessages) {
  testing::TempDir dir;
  dir.write("A.TXT", "a");
  Files files(SystemCalls::real(), dir.path());
  for (int number = 1; number <= kMaxFileNumber; ++number) {
    files.openFile("A.TXT", OpenMode::kReading, number);
  }
  EXPECT_FAILS_WITH(Message::kTooManyFiles, files.freeFileNumber());
  files.closeAllFiles();

  testing::FaultyCalls calls;
  calls.failNth(CallKind::kRename, 1, EXDEV);
  Files moving(calls, dir.path());
  EXPECT_FAILS_WITH(Message::kRenameAcrossDisks, moving.renameFile("A.TXT", "B.TXT"));
  testing::FaultyCalls opening;
  opening.failNth(CallKind::kOpen, 1, EMFILE);
  Files crowded(opening, dir.path());
  EXPECT_FAILS_WITH(Message::kTooManyFiles, crowded.openFile("NEW.TXT", OpenMode::kWriting, 1));
}

}  // namespace
}  // namespace tavlorn
