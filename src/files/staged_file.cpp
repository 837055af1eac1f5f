#include "files/staged_file.h"

#include <cerrno>
#include <utility>

#include "files/file_errors.h"
#include "files/replacement.h"

namespace tavlorn {

StagedFile::StagedFile(SystemCalls& os, std::string directory, std::string target,
                       std::string staged, bool inPlace, SourceLocation caller)
    : os_(os),
      directory_(std::move(directory)),
      target_(std::move(target)),
      file_(os, std::move(staged), caller),
      inPlace_(inPlace) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : os_(other.os_),
      directory_(std::move(other.directory_)),
      target_(std::move(other.target_)),
      file_(std::move(other.file_)),
      inPlace_(other.inPlace_),
      pending_(std::exchange(other.pending_, false)) {}

StagedFile::~StagedFile() {
  if (!pending_ || inPlace_) return;
  const std::string staged = file_.path();
  // Closed first, so that nothing of it stays open; what it held goes.
  { OutputFile closing = std::move(file_); }
  os_.remove(staged);
}

void StagedFile::takeAccessOfTarget() {
  file_.copyAccessFrom(target_);
}

void StagedFile::write(std::string_view bytes) {
  try {
    file_.write(bytes);
  } catch (Failure& failure) {
    failure.concerns(target_);
    throw;
  }
}

void StagedFile::commit() {
  try {
    if (inPlace_) {
      pending_ = false;
      file_.close();
      return;
    }
    file_.sync();
    const std::string staged = file_.path();
    file_.close();
    if (os_.rename(staged, target_, false) != 0) {
      failCall(os_, FileOperation::kRename, errno, staged);
    }
  } catch (Failure& failure) {
    failure.concerns(target_);
    throw;
  }
  pending_ = false;
  try {
    syncDirectory(os_, directory_);
  } catch (Failure& failure) {
    failure.concerns(target_, "put in place, but its directory cannot be synced");
    throw;
  }
}

std::string stagedNameFor(std::string_view name) {
  return "." + std::string(name) + ".tavlorn-new";
}

}  // namespace tavlorn
