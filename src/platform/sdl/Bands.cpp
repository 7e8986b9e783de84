#include "platform/sdl/Bands.h"

#include <algorithm>

namespace mikiri {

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

void Bands::Run(int top, int bottom, const std::function<void(int, int)>& work) {
  if (bottom <= top) return;
  if (helpers_.empty()) {
    work(top, bottom);
    return;
  }
  // Two bands a thread and more: rows of sprites and effects sit in the middle of the screen.
  const int bands = static_cast<int>(threads()) * 3;
  {
    std::lock_guard lock(mutex_);
    work_ = &work;
    top_ = top;
    bottom_ = bottom;
    rows_ = std::max(1, (bottom - top + bands - 1) / bands);
    next_.store(0);
    busy_ = static_cast<unsigned>(helpers_.size());
    ++run_;
  }
  wake_.notify_all();
  Take();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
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
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || run_ != seen; });
      if (stop_) return;
      seen = run_;
    }
    Take();
    {
      std::lock_guard lock(mutex_);
      --busy_;
    }
    done_.notify_one();
  }
}

}  // namespace mikiri
