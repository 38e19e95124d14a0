/*
 * Forks a child that reports each finished step number through a pipe, so the parent knows what
 * was completed before the kill.
 */
#include "tests/support/Sigkill.h"

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace pt::test {

int RunUntilKilled(int after, const std::function<void(int step)>& step) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(fds[0]);
    for (int i = 1;; ++i) {
      step(i);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  // While the parent held this end open, the draining read after the kill would never reach end of
  // file.
  close(fds[1]);
  int last = 0, ack = 0;
  while (last < after && read(fds[0], &ack, sizeof ack) == sizeof ack) last = ack;
  kill(child, SIGKILL);
  while (read(fds[0], &ack, sizeof ack) == sizeof ack) last = ack;
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? last : -1;
}

}  // namespace pt::test
