#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace kestrel::platform {

class RoutineScheduler;

// A timed routine: a coroutine that waits with co_await on the awaitables below (or on another
// Routine, which runs to completion before the caller resumes). Start it with
// Component::StartRoutine; it runs at once up to its first wait.
//
//   Routine Blink() {
//     while (true) { light->SetEnabled(!light->enabled()); co_await WaitForSeconds{0.5f}; }
//   }
class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // the routine that awaits this one, if any
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames come from a small per-thread cache of freed frames of the same size class: timed
    // routines start for every shot and effect, and a fresh heap block each time adds up.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a sub-routine of the caller.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept;
  void await_resume() const noexcept {}

 private:
  std::coroutine_handle<promise_type> handle_;
};

// Identifies a started routine; stays safe to use (and to stop) after the routine ended.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// True while the routine is still waiting or running.
bool IsRoutineRunning(RoutineHandle handle);

namespace detail {
enum class WaitKind : uint8_t {
  NextFrame,
  ScaledSeconds,
  RealSeconds,
  EndOfFrame,
  Until,
  FixedStep
};
// Registers the suspended coroutine with the running engine's scheduler.
void SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double seconds,
                           std::function<bool()> predicate);
// The same for every wait but Until, which alone needs a condition; routines wait tens of
// thousands of times a fight.
void SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double seconds);
}  // namespace detail

// Resume in the next frame, after Update.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrentRoutine(h, detail::WaitKind::NextFrame, 0);
  }
  void await_resume() const noexcept {}
};

// Resume once this many seconds of scaled time have passed (frozen while the time scale is 0).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrentRoutine(h, detail::WaitKind::ScaledSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

// Resume once this many seconds of unscaled time have passed.
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrentRoutine(h, detail::WaitKind::RealSeconds, seconds);
  }
  void await_resume() const noexcept {}
};

// Resume at the end of the current frame, after LateUpdate.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrentRoutine(h, detail::WaitKind::EndOfFrame, 0);
  }
  void await_resume() const noexcept {}
};

// Resume after the next physics step.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrentRoutine(h, detail::WaitKind::FixedStep, 0);
  }
  void await_resume() const noexcept {}
};

// Resume in the first frame (after Update) in which the condition holds; checked every frame.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SuspendCurrentRoutine(h, detail::WaitKind::Until, 0, condition);
  }
  void await_resume() const noexcept {}
};

struct WaitWhile {
  std::function<bool()> condition;
  bool await_ready() const { return !condition(); }
  void await_suspend(std::coroutine_handle<> h) const {
    auto c = condition;
    detail::SuspendCurrentRoutine(h, detail::WaitKind::Until, 0, [c] { return !c(); });
  }
  void await_resume() const noexcept {}
};

}  // namespace kestrel::platform
