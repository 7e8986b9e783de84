#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace mikiri {

// SVG art made into pixels at a given size, on worker threads so that a frame never waits
// for a picture it can do without (or with a raster of another size) for a frame or two.
//
// A picture is asked for with Submit and taken with Take. Take waits for a job under way and
// runs a job no worker has begun on the calling thread, so a frame that needs a picture at
// once never queues behind pictures it does not draw. With no workers every job runs in
// Take: the same pictures, made when they are first needed.
class Rasteriser {
 public:
  struct Request {
    std::shared_ptr<const std::string> svg;  // the file's contents
    int w = 1, h = 1;                        // the size wanted, in pixels; see keepShape
    bool keepShape = false;  // fit inside w×h keeping the picture's own shape (else w×h exactly)
    bool mirrored = false;   // left and right swapped
    // Pixel format of a picture with no see-through pixel (the screen's own: it then copies
    // row by row); others are ARGB8888. 0: the rasteriser's, as it is when the job runs.
    uint32_t opaqueFormat = 0;
    bool crop = false;  // a band: cut to w×h rather than stretched to it
  };
  struct Raster {
    // The picture's rows from the top: one surface, or the bands of a picture made in bands
    // (of one width and one pixel format), so that it goes into its texture without a whole
    // copy of it on the side. Empty when the art would not rasterise; see error.
    std::vector<SDL_Surface*> parts;
    bool opaque = false;  // every pixel (nearly) opaque
    std::string error;
  };

  class Job;
  using JobPtr = std::shared_ptr<Job>;

  // `workers` threads (0: every job runs where it is taken).
  explicit Rasteriser(unsigned workers);
  ~Rasteriser();  // the jobs not begun are dropped; their results are never taken
  Rasteriser(const Rasteriser&) = delete;
  Rasteriser& operator=(const Rasteriser&) = delete;

  JobPtr Submit(Request request);
  static bool Done(const Job& job);
  // The job's picture, once: its surfaces are the caller's to free.
  static Raster Take(Job& job);

  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }
  // The format of opaque pictures for jobs that leave it to the rasteriser (ARGB8888 until
  // set): the screen's, once a window is there.
  void SetOpaqueFormat(uint32_t format) { opaqueFormat_ = format; }
  // Workers for a machine: one core is left to the game's own frame, and a few are plenty.
  static unsigned WorkersFor(unsigned cores);

  // The work of one job, on any thread.
  Raster Make(Request request) const;
  // A large picture is made in bands of rows at once, one job each; the bands' SVG is the
  // picture's with its view cut to their rows. Empty when the picture does not cut so (an
  // SVG without a plain viewBox, a shape kept or stretched).
  static std::vector<Request> Bands(const Request& request, int bands);
  static constexpr int kBandPixels = 256 * 1024;  // smaller pictures are made whole
  // Workers begin no picture while the pictures begun and not yet taken hold this many
  // bytes of pixels (unless none is held): a scene that asks for thirty pictures at once
  // does not have them all made before the frames can take them in.
  static constexpr size_t kHeldBytes = 4u << 20;
  size_t held() const;  // bytes of pixels begun and not yet taken

 private:
  // The queue and what the workers hold, shared with the jobs, which may outlive it.
  struct Gate {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<JobPtr> queue;
    bool stopping = false;
    size_t held = 0;
    void Let(size_t bytes);  // a picture taken (or dropped): workers may begin more
  };
  void Work();

  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  std::vector<std::thread> threads_;
  std::atomic<uint32_t> opaqueFormat_;
};

}  // namespace mikiri
