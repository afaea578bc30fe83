/*
 * Spreads numbered jobs over forked child processes and hands each result to a callback in the
 * parent. Two pipes join the parent to each child: job numbers go down, and the number, length and
 * text of the answer come back. A child holds one job at a time and gets the next when its answer
 * is in, so results arrive in order of completion. Closing the job pipe tells a child to finish,
 * and the end of its result pipe tells the parent to reap it. Once an error is recorded, no
 * further jobs are handed out.
 */
#include "platform/base/WorkerProcesses.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kestrel::platform {

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts the cores this process may use, which can be fewer than the machine
  // has online.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0)
      return n;
  }
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

namespace {

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    // A pipe may take only part of the data, so the loop carries on from where the write stopped.
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// False at the end of the stream or on an error.
bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

struct Worker {
  pid_t pid = -1;
  int jobs = -1;     // this process writes job numbers here
  int results = -1;  // and reads results here
  int current = -1;  // the job it is on, -1 when idle
};

// A child: takes job numbers until the stream ends, answers each with its number, its length
// and its text. It leaves through _exit, so nothing of the parent's (buffers, atexit handlers)
// runs twice.
[[noreturn]] void ServeJobs(int jobs, int results, const std::function<std::string(int)>& work) {
  int32_t job = 0;
  while (ReadAll(jobs, &job, sizeof job)) {
    // This runs on the child's own copy of memory: only the returned text reaches the parent, not
    // changes to variables.
    const std::string text = work(job);
    const uint64_t size = text.size();
    if (!WriteAll(results, &job, sizeof job) || !WriteAll(results, &size, sizeof size) ||
        !WriteAll(results, text.data(), text.size()))
      _exit(3);
  }
  _exit(0);
}

std::string DescribeExit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid)
    return "its end could not be observed";
  if (WIFSIGNALED(status))
    return "it was stopped by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  if (WIFEXITED(status))
    return "it exited with status " + std::to_string(WEXITSTATUS(status));
  return "it stopped";
}

}  // namespace

Status RunInWorkerProcesses(int jobCount, int workers,
                            const std::function<std::string(int job)>& work,
                            const std::function<void(int job, std::string_view result)>& done) {
  if (jobCount <= 0)
    return {};
  if (workers > jobCount)
    workers = jobCount;
  // Without a second worker there is no fork: jobs run in this process and done is called in job
  // order.
  if (workers <= 1) {
    for (int job = 0; job < jobCount; ++job) done(job, work(job));
    return {};
  }
  // A child that is gone must show up as a failed read, not end this process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  sigaction(SIGPIPE, &ignore, &previous);
  // Pending stdio text would be copied into each child, and would appear again if a job flushed it
  // there.
  std::fflush(nullptr);

  std::vector<Worker> pool;
  pool.reserve(static_cast<size_t>(workers));
  Status status;
  for (int w = 0; w < workers; ++w) {
    int down[2], up[2];
    if (pipe(down) != 0) {
      status = Error{std::string("worker processes: no pipe: ") + std::strerror(errno)};
      break;
    }
    if (pipe(up) != 0) {
      close(down[0]);
      close(down[1]);
      status = Error{std::string("worker processes: no pipe: ") + std::strerror(errno)};
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      // A child that kept the writing end of its own job pipe would never see that stream end.
      close(down[1]);
      close(up[0]);
      // The ends this child inherited from the workers before it would keep their streams open.
      for (const Worker& other : pool) {
        close(other.jobs);
        close(other.results);
      }
      sigaction(SIGPIPE, &previous, nullptr);
      ServeJobs(down[0], up[1], work);
    }
    close(down[0]);
    // While the parent held this end, a dead child's result stream would stay open and poll could
    // wait forever.
    close(up[1]);
    if (pid < 0) {
      close(down[1]);
      close(up[0]);
      status = Error{std::string("worker processes: cannot start one: ") + std::strerror(errno)};
      break;
    }
    pool.push_back(Worker{pid, down[1], up[0], -1});
  }

  int next = 0;
  auto give = [&](Worker& w) {
    if (next < jobCount && status.ok()) {
      const int32_t job = next;
      if (WriteAll(w.jobs, &job, sizeof job)) {
        // Advances only after a successful write, so a job that a dead child could not take
        // remains for another worker.
        w.current = next++;
        return;
      }
    }
    w.current = -1;
    if (w.jobs >= 0) {
      close(w.jobs);
      w.jobs = -1;
    }
  };
  // If starting a worker failed, this closes the job pipes instead, and the children already
  // running finish and are reaped below.
  for (Worker& w : pool) give(w);

  std::vector<pollfd> fds;
  // These point into pool, which no longer grows, so they stay valid.
  std::vector<Worker*> owners;
  std::string text;
  for (;;) {
    fds.clear();
    owners.clear();
    for (Worker& w : pool) {
      if (w.results >= 0) {
        fds.push_back({w.results, POLLIN, 0});
        owners.push_back(&w);
      }
    }
    if (fds.empty())
      break;
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR)
        continue;
      status = Error{std::string("worker processes: poll failed: ") + std::strerror(errno)};
      break;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0)
        continue;
      Worker& w = *owners[i];
      int32_t job = 0;
      uint64_t size = 0;
      bool ok = ReadAll(w.results, &job, sizeof job);
      if (ok) {
        // Checked before the resize, so an answer for another job or a length of 1 GiB or more
        // ends the worker instead of allocating memory.
        ok = ReadAll(w.results, &size, sizeof size) && job == w.current &&
             size < (uint64_t{1} << 30);
        if (ok) {
          text.resize(static_cast<size_t>(size));
          ok = ReadAll(w.results, text.data(), text.size());
        }
        if (ok) {
          // The buffer is reused for the next answer, so the view is good only during this call.
          done(job, text);
          give(w);
          continue;
        }
      }
      // The stream ended: after the last job that is the child's way of finishing.
      close(w.results);
      w.results = -1;
      if (w.jobs >= 0) {
        close(w.jobs);
        w.jobs = -1;
      }
      const std::string how = DescribeExit(w.pid);
      // Already reaped, so the final cleanup must not wait for this pid again.
      w.pid = -1;
      if (w.current >= 0 && status.ok())
        status = Error{"worker process stopped during job " + std::to_string(w.current + 1) +
                       " of " + std::to_string(jobCount) + ": " + how};
      w.current = -1;
    }
  }
  // Finds workers still open only after poll failed. The pipes are closed before waitpid, because
  // a child waiting for a job would otherwise never exit.
  for (Worker& w : pool) {
    if (w.jobs >= 0)
      close(w.jobs);
    if (w.results >= 0)
      close(w.results);
    if (w.pid > 0)
      waitpid(w.pid, nullptr, 0);
  }
  sigaction(SIGPIPE, &previous, nullptr);
  // Catches jobs left over when the workers were lost while idle, which records no error above.
  if (status.ok() && next < jobCount)
    status = Error{"worker processes: " + std::to_string(jobCount - next) + " jobs not run"};
  return status;
}

}  // namespace kestrel::platform
