#include "support/recording_calls.h"

namespace tavlorn::testing {

void RecordingCalls::note(CallKind kind, std::string path, bool creates, int handle) {
  CallRecord record{kind, std::move(path), creates, false};
  // The real call, past the faults: noting must not change what is noted.
  FileStatus status;
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): past FaultyCalls on purpose, as said above
  if (handle >= 0 && SystemCalls::statusOf(handle, status) == 0) {
    record.directory = status.kind == FileKind::kDirectory;
  }
  records_.push_back(std::move(record));
}

int RecordingCalls::openForReading(const std::string& path) {
  note(CallKind::kOpen, path);
  return FaultyCalls::openForReading(path);
}
int RecordingCalls::createForWriting(const std::string& path) {
  note(CallKind::kOpen, path, true);
  return FaultyCalls::createForWriting(path);
}
int RecordingCalls::openDirectory(const std::string& path) {
  note(CallKind::kOpen, path);
  return FaultyCalls::openDirectory(path);
}
long RecordingCalls::read(int handle, void* buffer, std::size_t size) {
  note(CallKind::kRead);
  return FaultyCalls::read(handle, buffer, size);
}
std::int64_t RecordingCalls::seek(int handle, std::int64_t offset, SeekFrom from) {
  note(CallKind::kSeek);
  return FaultyCalls::seek(handle, offset, from);
}
long RecordingCalls::write(int handle, const void* buffer, std::size_t size) {
  note(CallKind::kWrite);
  return FaultyCalls::write(handle, buffer, size);
}
int RecordingCalls::sync(int handle) {
  note(CallKind::kSync, {}, false, handle);
  return FaultyCalls::sync(handle);
}
int RecordingCalls::close(int handle) {
  note(CallKind::kClose, {}, false, handle);
  return FaultyCalls::close(handle);
}
int RecordingCalls::status(const std::string& path, FileStatus& status, bool follow) {
  note(CallKind::kStatus, path);
  return FaultyCalls::status(path, status, follow);
}
int RecordingCalls::statusOf(int handle, FileStatus& status) {
  note(CallKind::kStatus);
  return FaultyCalls::statusOf(handle, status);
}
int RecordingCalls::rename(const std::string& from, const std::string& to, bool noReplace) {
  note(CallKind::kRename, to);
  return FaultyCalls::rename(from, to, noReplace);
}
int RecordingCalls::link(const std::string& from, const std::string& to) {
  note(CallKind::kLink, to);
  return FaultyCalls::link(from, to);
}
int RecordingCalls::remove(const std::string& path) {
  note(CallKind::kRemove, path);
  return FaultyCalls::remove(path);
}
int RecordingCalls::checkDirectory(const std::string& path) {
  note(CallKind::kCheckDirectory, path);
  return FaultyCalls::checkDirectory(path);
}
int RecordingCalls::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  note(CallKind::kListDirectory, path);
  return FaultyCalls::listDirectory(path, entries);
}
int RecordingCalls::copyAccess(int handle, const std::string& model) {
  note(CallKind::kCopyAccess);
  return FaultyCalls::copyAccess(handle, model);
}
int RecordingCalls::lock(int handle, bool exclusive) {
  note(CallKind::kLock);
  return FaultyCalls::lock(handle, exclusive);
}
int RecordingCalls::resolveLinks(const std::string& path, std::string& resolved) {
  note(CallKind::kStatus, path);
  return FaultyCalls::resolveLinks(path, resolved);
}

}  // namespace tavlorn::testing
