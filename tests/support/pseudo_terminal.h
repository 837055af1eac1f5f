// A pseudo-terminal for tests of key waits and terminal modes.
#pragma once

#include <functional>

namespace tavlorn::testing {

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool open() const { return slave_ >= 0; }
  // The program's side (its standard input and output).
  int slave() const { return slave_; }
  // The side a person types on.
  int master() const { return master_; }
  // Whether the program's side is in canonical mode with echo.
  bool canonicalWithEcho() const;

  // Runs `wait` while a key is typed again and again, since a key wait
  // empties the input before it reads.
  void typeDuring(const std::function<void()>& wait) const;

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace tavlorn::testing
