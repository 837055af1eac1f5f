// The standard streams on Windows. The screen's bytes are UTF-8 and the
// failure reasons are in the OEM code page (they carry names from the disk);
// a console is given either as UTF-16, whatever its own code page, and a
// redirected stream gets the bytes as they are.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/byte_sink.h"
#include "platform/oem_text_windows.h"

namespace tavlorn {

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// The POSIX number for the error of the write that failed last.
int lastWriteError() {
  switch (::GetLastError()) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EIO;
  }
}

// Both give 0, or the error of the write that failed.
int writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD wrote = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!::WriteFile(handle, bytes.data(), size, &wrote, nullptr)) return lastWriteError();
    if (wrote == 0) return EIO;
    bytes.remove_prefix(wrote);
  }
  return 0;
}

int writeAll(HANDLE handle, std::wstring_view text) {
  while (!text.empty()) {
    DWORD wrote = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16384));
    if (!::WriteConsoleW(handle, text.data(), size, &wrote, nullptr)) return lastWriteError();
    if (wrote == 0) return EIO;
    text.remove_prefix(wrote);
  }
  return 0;
}

// How many bytes at the end of `bytes` begin a UTF-8 character that the next
// write completes.
std::size_t incompleteTail(std::string_view bytes) {
  std::size_t back = 0;
  while (back < bytes.size() && back < 4) {
    const auto c = static_cast<unsigned char>(bytes[bytes.size() - 1 - back]);
    ++back;
    if ((c & 0xC0) != 0x80) {
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      return length > back ? back : 0;
    }
  }
  return 0;
}

class HandleSink : public ByteSink {
 public:
  HandleSink(DWORD which, unsigned codePage)
      : handle_(::GetStdHandle(which)), codePage_(codePage), console_(isConsole(handle_)) {}

  void write(std::string_view bytes) override {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE || error_ != 0) return;
    if (!console_) {
      error_ = writeAll(handle_, bytes);
      return;
    }
    std::string text = std::move(pending_);
    text.append(bytes);
    const std::size_t tail = codePage_ == CP_UTF8 ? incompleteTail(text) : 0;
    pending_ = text.substr(text.size() - tail);
    text.resize(text.size() - tail);
    error_ = writeAll(handle_, wideFrom(codePage_, text));
  }
  int error() const override { return error_; }
  // The start of a character split between two writes waits for its rest,
  // which nothing can supply at a flush.
  void flush() override {}

 private:
  HANDLE handle_;
  int error_ = 0;
  unsigned codePage_;
  bool console_;
  std::string pending_;  // the start of a character split between two writes
};

}  // namespace

std::unique_ptr<ByteSink> standardOutputSink() {
  return std::make_unique<HandleSink>(STD_OUTPUT_HANDLE, CP_UTF8);
}

std::unique_ptr<ByteSink> standardErrorSink() {
  return std::make_unique<HandleSink>(STD_ERROR_HANDLE, CP_OEMCP);
}

}  // namespace tavlorn
