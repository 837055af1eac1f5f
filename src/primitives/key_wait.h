// Waiting for one key press on a terminal.
#pragma once

namespace tavlorn {

// Empties the pending input of the terminal `input`, reads one byte in
// non-canonical mode without echo, and restores the terminal's modes.
void waitForOneKey(int input);

// For signal handlers (async-signal-safe): restores the modes that a key
// wait in progress changed; nothing when no wait is in progress.
void restoreKeyWaitModes();

}  // namespace tavlorn
