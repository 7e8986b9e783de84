#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mikiri {

// Drawing shared out by rows of the screen among a few threads, the caller's among them:
// each band of rows is one thread's alone, so the pixels come out as drawn by one thread.
// With one thread everything runs on the caller's.
//
// A thread woken from its sleep takes 0.1 ms and more to start: the helpers are woken as a
// frame begins (Wake) and wait for its runs awake, spinning, for 1.5 ms after each. A run
// never waits for a helper that has not begun it: the bands a late helper would have taken,
// the others take, and a run ends once its bands are drawn.
class Bands {
 public:
  explicit Bands(unsigned threads);  // in all, the caller's included
  ~Bands();
  Bands(const Bands&) = delete;
  Bands& operator=(const Bands&) = delete;

  unsigned threads() const { return static_cast<unsigned>(helpers_.size()) + 1; }
  // Runs are coming: the helpers wake now and stay awake a while.
  void Wake();
  // work(y0, y1) for bands covering rows [top, bottom); returns when all are done. More bands
  // than threads, taken in turn, so that a thread whose rows hold little takes more of them.
  void Run(int top, int bottom, const std::function<void(int, int)>& work);

  // How long helpers stay awake after Wake or a run.
  static constexpr int64_t kAwakeNs = 1'500'000;

 private:
  void Help();
  void Take();  // bands of the current run until none is left
  bool Awake() const;

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // The current run, written before claims_ names it.
  // (Atomic, as a late helper may read them as the next run is set out: its claim then fails.)
  std::atomic<const std::function<void(int, int)>*> work_{nullptr};
  std::atomic<int> top_{0}, bottom_{0}, rows_{1}, bands_{0};
  // The run's number (top half) and its next band (bottom half): a band is claimed for the
  // run it belongs to, never for one that has ended.
  std::atomic<uint64_t> claims_{0};
  std::atomic<int> drawn_{0};  // bands of the current run drawn
  std::atomic<int64_t> awakeUntil_{0};
  std::atomic<unsigned> asleep_{0};  // helpers waiting to be woken
  bool stop_ = false;                // under mutex_
};

}  // namespace mikiri
