#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace kestrel::platform {

// The number of processors this process may run on (at least 1).
int AvailableCores();

// Runs jobs 0 .. jobCount - 1 spread over `workers` child processes forked from this one, each
// taking the next job as soon as it is free, so long and short jobs even out. `work` runs in a
// child and its text comes back to `done`, which runs in this process in the order jobs
// finish. The engine's state is per process, which is why these are processes and not threads.
// With one worker the jobs run here, one after another. A child that dies or cannot be started
// is an error naming the job it had; the results already delivered stand.
Status RunInWorkerProcesses(int jobCount, int workers,
                            const std::function<std::string(int job)>& work,
                            const std::function<void(int job, std::string_view result)>& done);

}  // namespace kestrel::platform
