/*
 * Puts a terminal into one-byte, no-echo input for the length of a single key read, and shares the
 * saved modes and the descriptor with a signal handler that may have to put them back.
 */
#include "primitives/key_wait.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace tavlorn {

namespace {

// The modes before the wait, for a signal that ends it.
struct termios savedModes;
volatile sig_atomic_t waitDescriptor = -1;

}  // namespace

void waitForOneKey(int input) {
  ::tcflush(input, TCIFLUSH);
  struct termios modes;
  if (::tcgetattr(input, &modes) != 0) return;
  savedModes = modes;
  // Set only once savedModes is filled: a descriptor of 0 or more tells restoreKeyWaitModes that
  // there are modes to restore.
  waitDescriptor = input;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (::tcsetattr(input, TCSANOW, &modes) == 0) {
    char key;
    while (::read(input, &key, 1) < 0 && errno == EINTR) {
    }
  }
  ::tcsetattr(input, TCSANOW, &savedModes);
  waitDescriptor = -1;
}

void restoreKeyWaitModes() {
  const int descriptor = waitDescriptor;
  if (descriptor >= 0) ::tcsetattr(descriptor, TCSANOW, &savedModes);
}

}  // namespace tavlorn
