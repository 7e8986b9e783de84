#include "platform/sdl/Bands.h"

#include <algorithm>
#include <chrono>

namespace mikiri {

namespace {

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A moment's wait while spinning: the core is given up to any other thread that wants it, so
// that spinning helpers never hold up the frame's thread on a machine with few cores.
void Pause() { std::this_thread::yield(); }

}  // namespace

Bands::Bands(unsigned threads) {
  for (unsigned i = 1; i < threads; ++i) helpers_.emplace_back([this] { Help(); });
}

Bands::~Bands() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

bool Bands::Awake() const {
  return Now() < awakeUntil_.load(std::memory_order_relaxed);
}

void Bands::StayAwake() {
  awakeUntil_.store(Now() + kAwakeNs, std::memory_order_relaxed);
}

void Bands::Wake() {
  if (helpers_.empty()) return;
  StayAwake();
  { std::lock_guard lock(mutex_); }  // a helper between its last look and its sleep sees it
  wake_.notify_all();
}

void Bands::Run(int top, int bottom, const std::function<void(int, int)>& work) {
  if (bottom <= top) return;
  if (helpers_.empty()) {
    work(top, bottom);
    return;
  }
  // Three bands a thread: rows of sprites and effects sit in the middle of the screen.
  const int bands = static_cast<int>(threads()) * 3;
  work_ = &work;
  top_ = top;
  bottom_ = bottom;
  rows_ = std::max(1, (bottom - top + bands - 1) / bands);
  next_.store(0, std::memory_order_relaxed);
  busy_.store(static_cast<unsigned>(helpers_.size()), std::memory_order_relaxed);
  StayAwake();
  run_.fetch_add(1, std::memory_order_release);
  { std::lock_guard lock(mutex_); }
  wake_.notify_all();
  Take();
  // The helpers finish their last bands.
  while (busy_.load(std::memory_order_acquire) != 0)
    if (Awake()) {
      Pause();
    } else {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [this] { return busy_.load(std::memory_order_acquire) == 0; });
    }
  work_ = nullptr;
}

void Bands::Take() {
  for (;;) {
    const int y0 = top_ + next_.fetch_add(1) * rows_;
    if (y0 >= bottom_) return;
    (*work_)(y0, std::min(bottom_, y0 + rows_));
  }
}

void Bands::Help() {
  uint64_t seen = 0;
  for (;;) {
    // The next run: watched for awake while runs are expected, else asleep.
    uint64_t run = 0;
    for (;;) {
      run = run_.load(std::memory_order_acquire);
      if (run != seen || stop_) break;
      if (Awake()) {
        Pause();
        continue;
      }
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || run_.load() != seen || Awake(); });
    }
    if (stop_) return;
    seen = run;
    Take();
    if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      { std::lock_guard lock(mutex_); }
      done_.notify_one();
    }
  }
}

}  // namespace mikiri
