#pragma once
// A writer child killed at a random moment: it reports each committed value on a pipe, the parent reads a
// random number of reports, waits a random moment and kills it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "engine/store/SaveFile.h"

struct KilledWriter {
  bool killed = false;  // false: the child stopped by itself (it failed)
  int status = 0;
};

// `write(fd)` runs in the child and never returns. `committed` ends as the last value the child reported.
inline KilledWriter RunAndKill(const std::function<void(int)>& write, std::mt19937& rng, int maxAcks,
                               unsigned maxDelayMicros, int& committed) {
  engine::SaveFile::CloseAll();  // no database may be open across fork
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    ::close(fds[0]);
    write(fds[1]);
    _exit(9);
  }
  ::close(fds[1]);
  // Let a random number of commits land (none, often), then kill at a random moment of the next ones.
  int acks = static_cast<int>(rng() % static_cast<unsigned>(maxAcks));
  for (int i = 0; i < acks; ++i) {
    int v = 0;
    if (::read(fds[0], &v, sizeof v) != sizeof v) break;
    committed = v;
  }
  ::usleep(static_cast<useconds_t>(rng() % maxDelayMicros));
  ::kill(pid, SIGKILL);
  KilledWriter result;
  ::waitpid(pid, &result.status, 0);
  result.killed = WIFSIGNALED(result.status);
  for (int v = 0; ::read(fds[0], &v, sizeof v) == sizeof v;) committed = v;
  ::close(fds[0]);
  return result;
}
