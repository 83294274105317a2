// Test support for calls that must not block: on POSIX, a call runs in a
// child process that the system ends should it still run after ten seconds,
// so that a call that waits forever fails its test instead of hanging it.
#pragma once

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

namespace dusk::platform::testing {

// f's result (0 to 127) as the child's exit status; -1 when the child was
// ended or could not be started.
template <typename F>
int InChild(F f) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);
    ::_exit(f() & 127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace dusk::platform::testing
#endif
