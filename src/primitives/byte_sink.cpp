/*
 * Sends bytes straight to a descriptor without a buffer, carrying on after short or interrupted
 * writes and dropping the rest on other errors.
 */
#include "primitives/byte_sink.h"

#include <unistd.h>

#include <cerrno>

namespace tavlorn {

void FileDescriptorSink::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace tavlorn
