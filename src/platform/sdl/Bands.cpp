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
void Pause() {
  std::this_thread::yield();
}

constexpr uint64_t kBandBits = 0xffffffffu;

}  // namespace

Bands::Bands(unsigned threads) {
  for (unsigned i = 1; i < threads; ++i) helpers_.emplace_back([this] { Help(); });
}

Bands::~Bands() {
  awakeUntil_ = 0;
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

void Bands::Wake() {
  if (helpers_.empty()) return;
  awakeUntil_ = Now() + kAwakeNs;
  // Waking a sleeping thread costs the waker up to a few tenths of a millisecond on some
  // machines: the frame wakes one helper, and each helper woken wakes the next.
  if (asleep_ > 0) {
    { std::lock_guard lock(mutex_); }
    wake_.notify_one();
  }
}

void Bands::Run(int top, int bottom, const std::function<void(int, int)>& work) {
  if (bottom <= top) return;
  if (helpers_.empty()) {
    work(top, bottom);
    return;
  }
  // Three bands a thread: rows of sprites and effects sit in the middle of the screen.
  const int bands = static_cast<int>(threads()) * 3;
  const int rows = std::max(1, (bottom - top + bands - 1) / bands);
  work_ = &work;
  top_ = top;
  bottom_ = bottom;
  rows_ = rows;
  bands_ = (bottom - top + rows - 1) / rows;
  drawn_.store(0, std::memory_order_relaxed);
  const uint64_t run = (claims_.load(std::memory_order_relaxed) >> 32) + 1;
  claims_.store(run << 32, std::memory_order_release);
  Wake();
  Take();
  // The bands the helpers took are being drawn.
  while (drawn_.load(std::memory_order_acquire) != bands_) Pause();
  work_ = nullptr;
}

void Bands::Take() {
  for (;;) {
    uint64_t claim = claims_.load(std::memory_order_acquire);
    const int band = static_cast<int>(claim & kBandBits);
    if (band >= bands_) return;
    if (!claims_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel,
                                       std::memory_order_relaxed))
      continue;
    // Claimed: the run cannot end before this band is drawn, so what it says holds.
    const int rows = rows_.load(std::memory_order_relaxed);
    const int y0 = top_.load(std::memory_order_relaxed) + band * rows;
    (*work_.load(std::memory_order_relaxed))(
        y0, std::min(bottom_.load(std::memory_order_relaxed), y0 + rows));
    drawn_.fetch_add(1, std::memory_order_release);
  }
}

void Bands::Help() {
  uint64_t seen = 0;  // the last run looked at
  for (;;) {
    const uint64_t run = claims_.load(std::memory_order_acquire) >> 32;
    if (run != seen) {
      seen = run;
      Take();
      continue;
    }
    if (Awake()) {
      Pause();
      continue;
    }
    std::unique_lock lock(mutex_);
    if (stop_) return;
    ++asleep_;
    wake_.wait(lock, [&] { return stop_ || Awake() || (claims_.load() >> 32) != seen; });
    --asleep_;
    if (stop_) return;
    if (asleep_ > 0) wake_.notify_one();  // the next helper
  }
}

}  // namespace mikiri
