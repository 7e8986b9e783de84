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
class Bands {
 public:
  explicit Bands(unsigned threads);  // in all, the caller's included
  ~Bands();
  Bands(const Bands&) = delete;
  Bands& operator=(const Bands&) = delete;

  unsigned threads() const { return static_cast<unsigned>(helpers_.size()) + 1; }
  // work(y0, y1) for bands covering rows [top, bottom); returns when all are done. More bands
  // than threads, taken in turn, so that a thread whose rows hold little takes more of them.
  void Run(int top, int bottom, const std::function<void(int, int)>& work);

 private:
  void Help();
  void Take();  // bands of the current run until none is left

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int, int)>* work_ = nullptr;
  int top_ = 0, bottom_ = 0, rows_ = 1;  // of the run, and of each band
  std::atomic<int> next_{0};             // the next band to take
  uint64_t run_ = 0;                     // runs begun
  unsigned busy_ = 0;                    // helpers still in the current run
  bool stop_ = false;
};

}  // namespace mikiri
