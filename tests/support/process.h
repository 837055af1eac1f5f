// Running the built program as a process of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tavlorn::testing {

// Starts the program in `directory` with `arguments`; its standard output and
// error go to `output` (a path; "/dev/null" to drop them), its standard input
// is /dev/null.
pid_t startProgram(const std::string& directory, const std::vector<std::string>& arguments,
                   const std::string& output = "/dev/null");

// How else a start may go.
struct ProgramStart {
  std::string output = "/dev/null";
  std::string errors;  // a path of its own for standard error; empty: with the output
  // Runs in the child just before exec (to take another identity, to set a
  // limit): system calls only. False ends the child with status 126.
  std::function<bool()> beforeExec;
  // The program file to start; empty: the one this build made.
  std::string program;
};
pid_t startProgram(const std::string& directory, const std::vector<std::string>& arguments,
                   const ProgramStart& start);

// Waits for the process to end: its exit status, or -signal when a signal ended
// it. `peakKilobytes`, when given, gets its peak resident memory.
int waitProgram(pid_t pid, long* peakKilobytes = nullptr);

// Sleeps for `delay`, on through signals.
void sleepFor(std::chrono::nanoseconds delay);

// How many times a test kills the program: the number the environment's
// `variable` sets for a longer run, else `otherwise`.
int killCount(const char* variable, int otherwise);

}  // namespace tavlorn::testing
