#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace tavlorn::testing {

PseudoTerminal::PseudoTerminal() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
  slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

bool PseudoTerminal::canonicalWithEcho() const {
  struct termios modes;
  if (::tcgetattr(slave_, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

void PseudoTerminal::typeDuring(const std::function<void()>& wait) const {
  std::atomic<bool> done{false};
  std::thread typist([&] {
    while (!done) {
      const ssize_t ignored = ::write(master_, "k", 1);
      (void)ignored;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  wait();
  done = true;
  typist.join();
}

}  // namespace tavlorn::testing
