#include "support/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace tavlorn::testing {

pid_t startProgram(const std::string& directory, const std::vector<std::string>& arguments,
                   const std::string& output) {
  return startProgram(directory, arguments, ProgramStart{output, {}, {}, {}});
}

pid_t startProgram(const std::string& directory, const std::vector<std::string>& arguments,
                   const ProgramStart& start) {
  // Everything the child needs is made before fork: it only calls what is
  // safe between fork and exec.
  std::vector<std::string> words = {start.program.empty() ? TAVLORN_BINARY : start.program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(start.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = start.errors.empty()
                        ? out
                        : ::open(start.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::chdir(directory.c_str()) != 0) {
      ::_exit(127);
    }
    if (start.beforeExec && !start.beforeExec()) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int waitProgram(pid_t pid, long* peakKilobytes) {
  int status = 0;
  struct rusage usage = {};
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("wait4 failed");
  }
  if (peakKilobytes) *peakKilobytes = usage.ru_maxrss;
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}

void sleepFor(std::chrono::nanoseconds delay) {
  struct timespec time = {static_cast<time_t>(delay.count() / 1000000000),
                          static_cast<long>(delay.count() % 1000000000)};
  while (::nanosleep(&time, &time) != 0) {
  }
}

int killCount(const char* variable, int otherwise) {
  const char* text = std::getenv(variable);
  const int count = text ? std::atoi(text) : 0;
  return count > 0 ? count : otherwise;
}

}  // namespace tavlorn::testing
