#include "basic/failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>

#include "app/failure_report.h"
#include "basic/text.h"
#include "files/files.h"
#include "screen/console.h"
#include "support/faulty_calls.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

TEST(Failure, EveryMessageHasItsTextAndUnknownCodesAreUnprintable) {
  const std::pair<ErrorCode, const char*> table[] = {
      {ErrorCode::kIllegalFunctionCall, "Illegal function call"},
      {ErrorCode::kOverflow, "Overflow"},
      {ErrorCode::kOutOfMemory, "Out of memory"},
      {ErrorCode::kDivisionByZero, "Division by zero"},
      {ErrorCode::kTypeMismatch, "Type mismatch"},
      {ErrorCode::kOutOfStringSpace, "Out of string space"},
      {ErrorCode::kBadFileNameOrNumber, "Bad file name or number"},
      {ErrorCode::kFileNotFound, "File not found"},
      {ErrorCode::kBadFileMode, "Bad file mode"},
      {ErrorCode::kFileAlreadyOpen, "File already open"},
      {ErrorCode::kDeviceIoError, "Device I/O error"},
      {ErrorCode::kFileAlreadyExists, "File already exists"},
      {ErrorCode::kDiskFull, "Disk full"},
      {ErrorCode::kInputPastEndOfFile, "Input past end of file"},
      {ErrorCode::kBadRecordNumber, "Bad record number"},
      {ErrorCode::kBadFileName, "Bad file name"},
      {ErrorCode::kTooManyFiles, "Too many files"},
      {ErrorCode::kPermissionDenied, "Permission denied"},
      {ErrorCode::kRenameAcrossDisks, "Rename across disks"},
      {ErrorCode::kPathFileAccessError, "Path/File access error"},
      {ErrorCode::kPathNotFound, "Path not found"},
  };
  for (const auto& [message, text] : table) {
    EXPECT_STREQ(Failure(message).what(), text);
  }
  // Codes of the table that no failure of ours carries, and codes outside it.
  EXPECT_STREQ(Failure(ErrorCode{71}).what(), "Disk not ready");
  EXPECT_STREQ(Failure(ErrorCode{72}).what(), "Disk-media error");
  EXPECT_STREQ(Failure(ErrorCode{99}).what(), "Unprintable error");
  EXPECT_STREQ(Failure(ErrorCode{0}).what(), "Unprintable error");
  EXPECT_STREQ(Failure(ErrorCode{-1}).what(), "Unprintable error");
}

Failure raisedBySearch() {
  try {
    findText(0, "abc", "b");
  } catch (const Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "findText(0, ...) did not fail";
  return Failure(ErrorCode::kOverflow);
}

// The failure of `call`, which must fail.
template <typename Call>
Failure failureOf(Call&& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "the call did not fail";
  return Failure(ErrorCode::kOverflow);
}

TEST(FailureReport, PrintsOneLineWithAStablePlaceAfterTheFilesHaveClosedThemselves) {
  testing::TempDir dir;
  Console console;
  Files files(SystemCalls::real(), dir.path());
  console.printText("Reading information...");
  const Failure failure = failureOf([&] {
    OutputFile output = files.create("OUT.TXT");
    output.write("buffered");
    throw raisedBySearch();
  });
  failureReport(console, failure);
  const std::string line = console.screen().rowText(2);
  EXPECT_TRUE(std::regex_match(
      line, std::regex("Illegal function call in line 0 of module RORAZAVO at address "
                       "[0-9A-F]{4}:[0-9A-F]{4} *")))
      << line;
  EXPECT_NE(line.find(failure.place()), std::string::npos);
  EXPECT_EQ(console.screen().rowText(1).rfind("Reading information...", 0), 0u);
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(dir.read("OUT.TXT"), "buffered");  // written out as the failure passed by
  EXPECT_EQ(reasonLine(failure), "tavlorn: Illegal function call\n");
}

TEST(FailureReport, EachFailingCallHasAPlaceOfItsOwnThatStaysTheSame) {
  testing::TempDir dir;
  dir.write("FILES.BBS", "catalogue");
  testing::FaultyCalls calls;
  calls.failPath(CallKind::kOpen, "/FILES.SRT", EACCES);
  Files files(calls, dir.path());
  const auto creating = [&] { return failureOf([&] { files.create("FILES.SRT"); }); };
  testing::FaultyCalls unreadable;
  unreadable.failPath(CallKind::kOpen, "/FILES.BBS", EACCES);
  Files other(unreadable, dir.path());
  const auto reading = [&] { return failureOf([&] { other.readImage("files.bbs"); }); };

  ASSERT_EQ(creating().code(), ErrorCode::kPathFileAccessError);
  ASSERT_EQ(reading().code(), ErrorCode::kPathFileAccessError);
  EXPECT_EQ(creating().place(), creating().place());
  EXPECT_EQ(reading().place(), reading().place());
  EXPECT_NE(creating().place(), reading().place());
  EXPECT_EQ(raisedBySearch().place(), raisedBySearch().place());
  EXPECT_NE(raisedBySearch().place(), Failure(ErrorCode::kOverflow).place());
  EXPECT_NE(raisedBySearch().place(), creating().place());
  for (const Failure& failure : {creating(), reading(), raisedBySearch()}) {
    EXPECT_TRUE(std::regex_match(failure.place(), std::regex("[0-9A-F]{4}:[0-9A-F]{4}")))
        << failure.place();
  }
}

TEST(FailureReport, TheReasonLineNamesWhatTheFailureConcernsWithoutControlBytes) {
  Failure named(ErrorCode::kIllegalFunctionCall);
  named.addContext("/X", "bad switch");
  Failure kept(ErrorCode::kDiskFull, FailureContext{"/A\tB\x7F", "cannot write", ENOSPC, "full"});
  kept.addContext("/other", "ignored");
  const Failure subjectOnly(ErrorCode::kFileNotFound, FailureContext{"NAME", "", 0, ""});
  EXPECT_EQ(reasonLine(named), "tavlorn: /X: bad switch\n");
  EXPECT_EQ(reasonLine(kept), "tavlorn: /A?B?: cannot write: full\n");
  EXPECT_EQ(reasonLine(subjectOnly), "tavlorn: NAME: File not found\n");
  EXPECT_EQ(kept.context().subject, "/A\tB\x7F");  // the context keeps the name as it is
}

}  // namespace
}  // namespace tavlorn
