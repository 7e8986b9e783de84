#pragma once

#include <exception>
#include <functional>
#include <utility>

// The libc++ of the browser build has coroutines only under
// std::experimental; the compiler's support is the same.
#if __has_include(<coroutine>)
#include <coroutine>
namespace mikiri::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace mikiri::coro
#else
#include <experimental/coroutine>
namespace mikiri::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace mikiri::coro
#endif

namespace mikiri {

// A timed sequence: a coroutine that waits on the game's scaled clock.
//
//   Routine EStatus::ATK1Time() {
//     ...;
//     co_await Seconds(0.2f);
//     ...;
//   }
//
// Started with Behaviour::StartRoutine, it runs at once up to its first wait. The scheduler
// then resumes it on the first step whose accumulated scaled time reaches the wait, so
// Seconds(0) resumes on the next step and any wait stands still at time scale 0.
class Routine {
 public:
  struct promise_type {
    float wait = 0;
    bool realtime = false;        // the wait counts unscaled time
    std::function<bool()> until;  // wait until this holds, checked once per step

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Waits a number of seconds of scaled game time.
// (Constructors rather than aggregates: clang 14 has no parenthesised aggregate init.)
struct Seconds {
  // A constructor rather than an aggregate, so `Seconds(0.2f)` builds with every compiler.
  explicit Seconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = seconds;
    h.promise().realtime = false;
    h.promise().until = nullptr;
  }
  void await_resume() const noexcept {}
};

// Waits a number of seconds of unscaled time (runs on while the game is paused).
struct RealSeconds {
  explicit RealSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = seconds;
    h.promise().realtime = true;
    h.promise().until = nullptr;
  }
  void await_resume() const noexcept {}
};

// Waits until a condition holds; checked once per step, from the next step on.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = 0;
    h.promise().realtime = false;
    h.promise().until = condition;
  }
  void await_resume() const noexcept {}
};

}  // namespace mikiri
