#include "files/staged_file.h"

#include <cerrno>
#include <utility>

#include "files/file_errors.h"
#include "files/replacement.h"

namespace tavlorn {

StagedFile::StagedFile(SystemCalls& os, std::string directory, std::string target,
                       std::string staged, SourceLocation caller)
    : os_(os),
      directory_(std::move(directory)),
      target_(std::move(target)),
      file_(os, std::move(staged), caller) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : os_(other.os_),
      directory_(std::move(other.directory_)),
      target_(std::move(other.target_)),
      file_(std::move(other.file_)),
      pending_(std::exchange(other.pending_, false)) {}

StagedFile::~StagedFile() {
  if (!pending_) return;
  const std::string staged = file_.path();
  // Closed first, so that nothing of it stays open; what it held goes.
  { OutputFile closing = std::move(file_); }
  os_.remove(staged);
}

void StagedFile::takeAccessOfTarget() {
  file_.copyAccessFrom(target_);
}

void StagedFile::write(std::string_view bytes) {
  file_.write(bytes);
}

void StagedFile::commit() {
  file_.sync();
  const std::string staged = file_.path();
  file_.close();
  if (os_.rename(staged, target_, false) != 0) {
    failCall(os_, FileOperation::kRename, errno, staged);
  }
  pending_ = false;
  syncDirectory(os_, directory_);
}

std::string stagedNameFor(std::string_view name) {
  return "." + std::string(name) + ".tavlorn-new";
}

}  // namespace tavlorn
