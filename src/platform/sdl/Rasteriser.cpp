#include "platform/sdl/Rasteriser.h"

#include <SDL.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/sdl/MediaLibs.h"
#include "platform/sdl/Threads.h"

namespace mikiri {

class Rasteriser::Job {
 public:
  Job(const Rasteriser& owner, Request request) : owner_(owner), request_(std::move(request)) {}
  // A picture made in bands, each its own job.
  Job(const Rasteriser& owner, Request request, std::vector<JobPtr> bands)
      : owner_(owner), request_(std::move(request)), bands_(std::move(bands)) {
    state_ = State::Running;  // only its bands are queued
  }
  ~Job() {
    for (SDL_Surface* s : result_.parts) SDL_FreeSurface(s);
    if (held_) gate_->Let(held_);
  }

  // Its share of what the workers may hold: its pixels; a large picture's in its first band,
  // which its other bands follow whatever is held (they never wait on each other).
  size_t bytes() const { return share_; }
  void SetShare(size_t bytes) { share_ = bytes; }
  // A worker begins it: its pixels count as held until they are taken.
  void Hold(std::shared_ptr<Gate> gate, size_t bytes) {
    gate_ = std::move(gate);
    held_ = bytes;
  }

  // True for the one caller that gets to make the picture.
  bool Claim() {
    State queued = State::Queued;
    return state_.compare_exchange_strong(queued, State::Running);
  }
  void Run() {
    Raster r = owner_.Make(request_);
    std::lock_guard lock(mutex_);
    result_ = std::move(r);
    state_ = State::Done;
    done_.notify_all();
  }
  bool done() const {
    if (bands_.empty()) return state_ == State::Done;
    for (const JobPtr& b : bands_)
      if (!b->done()) return false;
    return true;
  }
  Raster Take() {
    if (!bands_.empty()) return Gather();
    if (Claim()) Run();
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return state_ == State::Done; });
    Raster out = std::exchange(result_, {});
    if (held_) gate_->Let(std::exchange(held_, 0));
    return out;
  }

 private:
  // The bands, top to bottom, in the picture's format: the screen's when every band is
  // opaque (each was made so), else ARGB8888.
  Raster Gather() {
    Raster out;
    out.opaque = true;
    for (const JobPtr& b : bands_) {
      Raster part = b->Take();
      if (part.parts.empty()) {
        for (SDL_Surface* s : out.parts) SDL_FreeSurface(s);
        return part;
      }
      out.opaque = out.opaque && part.opaque;
      out.parts.insert(out.parts.end(), part.parts.begin(), part.parts.end());
    }
    bands_.clear();
    const Uint32 own =
        request_.opaqueFormat != 0 ? request_.opaqueFormat : owner_.opaqueFormat_.load();
    const Uint32 format = out.opaque ? own : Uint32{SDL_PIXELFORMAT_ARGB8888};
    for (SDL_Surface*& s : out.parts) {
      if (s->format->format == format) continue;
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, format, 0);
      if (!converted) {
        out.error = SDL_GetError();
        for (SDL_Surface* p : out.parts) SDL_FreeSurface(p);
        out.parts.clear();
        return out;
      }
      SDL_FreeSurface(s);
      s = converted;
    }
    return out;
  }

  enum class State { Queued, Running, Done };
  const Rasteriser& owner_;
  std::shared_ptr<Gate> gate_;  // with held_: the bytes this job holds of the workers' share
  size_t held_ = 0;
  const Request request_;
  size_t share_ = static_cast<size_t>(request_.w) * static_cast<size_t>(request_.h) * 4;
  std::vector<JobPtr> bands_;
  std::atomic<State> state_{State::Queued};
  std::mutex mutex_;
  std::condition_variable done_;
  Raster result_;
};

Rasteriser::Rasteriser(unsigned workers) : opaqueFormat_(SDL_PIXELFORMAT_ARGB8888) {
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

Rasteriser::~Rasteriser() {
  std::deque<JobPtr> dropped;
  {
    std::lock_guard lock(gate_->mutex);
    gate_->stopping = true;
    dropped.swap(gate_->queue);
  }
  gate_->wake.notify_all();
  for (std::thread& t : threads_) t.join();
}

void Rasteriser::Gate::Let(size_t bytes) {
  bool waiting = false;
  {
    std::lock_guard lock(mutex);
    held -= bytes;
    waiting = !queue.empty();
  }
  // Only queued work waits on what is held. Waking a sleeping thread costs the waker up to
  // a few tenths of a millisecond on some machines: none are woken for nothing.
  if (waiting) wake.notify_all();
}

size_t Rasteriser::held() const {
  std::lock_guard lock(gate_->mutex);
  return gate_->held;
}

unsigned Rasteriser::WorkersFor(unsigned cores) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)cores;
  return 0;  // a page without threads makes its art in the frame, as it is first drawn
#else
  return std::clamp(cores, 1u, 5u) - 1;
#endif
}

Rasteriser::JobPtr Rasteriser::Submit(Request request) {
  if (!threads_.empty() && request.w * request.h >= kBandPixels) {
    std::vector<Request> bands = Bands(request, static_cast<int>(std::min(4u, workers() + 1)));
    if (!bands.empty()) {
      const size_t bytes = static_cast<size_t>(request.w) * static_cast<size_t>(request.h) * 4;
      std::vector<JobPtr> jobs;
      std::lock_guard lock(gate_->mutex);  // queued together, the first band first
      for (Request& b : bands) {
        jobs.push_back(std::make_shared<Job>(*this, std::move(b)));
        jobs.back()->SetShare(jobs.size() == 1 ? bytes : 0);
        gate_->queue.push_back(jobs.back());
      }
      gate_->wake.notify_all();
      return std::make_shared<Job>(*this, std::move(request), std::move(jobs));
    }
  }
  auto job = std::make_shared<Job>(*this, std::move(request));
  if (!threads_.empty()) {
    std::lock_guard lock(gate_->mutex);
    gate_->queue.push_back(job);
    gate_->wake.notify_one();
  }
  return job;
}

bool Rasteriser::Done(const Job& job) {
  return job.done();
}

Rasteriser::Raster Rasteriser::Take(Job& job) {
  return job.Take();
}

void Rasteriser::Work() {
  MarkBackground();
  while (true) {
    JobPtr job;
    {
      Gate& g = *gate_;
      std::unique_lock lock(g.mutex);
      g.wake.wait(lock, [&] {
        return g.stopping || (!g.queue.empty() &&
                              (g.held == 0 || g.held + g.queue.front()->bytes() <= kHeldBytes ||
                               g.queue.front()->bytes() == 0));
      });
      if (g.stopping) return;
      job = std::move(g.queue.front());
      g.queue.pop_front();
      // A frame may have taken it over already.
      if (!job->Claim()) continue;
      g.held += job->bytes();
      job->Hold(gate_, job->bytes());
    }
    job->Run();
  }
}

Rasteriser::Raster Rasteriser::Make(Request request) const {
  if (request.opaqueFormat == 0) request.opaqueFormat = opaqueFormat_;
  Raster out;
  const std::string& svg = *request.svg;
  auto rasterise = [&](int rw, int rh) -> SDL_Surface* {
    SDL_RWops* ops = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = ops ? Img().LoadSizedSVG_RW(ops, rw, rh) : nullptr;
    if (ops) SDL_RWclose(ops);
    return s;
  };
  const int rw = request.w, rh = request.h;
  SDL_Surface* surface = nullptr;
  if (request.keepShape) {
    // Fit inside w×h keeping the picture's own shape.
    surface = rasterise(rw, 0);
    if (surface && surface->h > rh) {
      SDL_FreeSurface(surface);
      surface = rasterise(0, rh);
    }
  } else {
    // SDL_image keeps the picture's shape; made at least as large both ways, it is then
    // stretched down to the size drawn.
    surface = rasterise(rw, 0);
    if (surface && surface->h < rh) {
      SDL_FreeSurface(surface);
      surface = rasterise(0, rh);
    }
  }
  // Cut and stretched in the format it came in; made the picture's own format once, last.
  if (surface && request.crop && surface->w >= rw && surface->h >= rh &&
      (surface->w != rw || surface->h != rh)) {
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, rw, rh, 32, surface->format->format);
    if (exact) {
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
      SDL_Rect part{0, 0, rw, rh};
      SDL_BlitSurface(surface, &part, exact, nullptr);
    }
    SDL_FreeSurface(surface);
    surface = exact;
  }
  if (surface && !request.keepShape && (surface->w != rw || surface->h != rh)) {
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, rw, rh, 32, surface->format->format);
    if (exact && SDL_SoftStretchLinear(surface, nullptr, exact, nullptr) != 0) {
      SDL_FreeSurface(exact);
      exact = nullptr;
    }
    SDL_FreeSurface(surface);
    surface = exact;
  }
  if (!surface) {
    out.error = IMG_GetError();
    return out;
  }
  out.opaque = true;
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                          static_cast<ptrdiff_t>(y) * surface->pitch);
    if (request.mirrored) std::reverse(row, row + surface->w);
    // Nearly opaque is opaque: the smoothing at the edge of a full picture leaves a few
    // pixels a shade short, and blending them all would double the cost of a backdrop.
    for (int x = 0; out.opaque && x < surface->w; ++x)
      out.opaque = ((row[x] & surface->format->Amask) >> surface->format->Ashift) >= 250;
  }
  SDL_UnlockSurface(surface);
  const Uint32 format = out.opaque && request.opaqueFormat != 0 ? request.opaqueFormat
                                                                : Uint32{SDL_PIXELFORMAT_ARGB8888};
  if (surface->format->format != format) {
    SDL_Surface* own = SDL_ConvertSurfaceFormat(surface, format, 0);
    SDL_FreeSurface(surface);
    if (!own) {
      out.error = SDL_GetError();
      return out;
    }
    surface = own;
  }
  out.parts.push_back(surface);
  return out;
}

namespace {

// The numbers of an attribute of a start tag (`name="1 2 3"`); empty when it has none.
std::vector<double> Numbers(std::string_view tag, std::string_view name) {
  std::vector<double> out;
  std::string key(" ");
  key.append(name);
  key.append("=\"");
  const size_t at = tag.find(key);
  if (at == std::string_view::npos) return out;
  const size_t start = at + key.size(), end = tag.find('"', start);
  if (end == std::string_view::npos) return out;
  std::string value(tag.substr(start, end - start));
  for (char& c : value)
    if (c == ',') c = ' ';
  const char* p = value.c_str();
  while (*p) {
    char* next = nullptr;
    const double v = std::strtod(p, &next);
    if (next == p) break;
    out.push_back(v);
    p = next;
  }
  // Anything but numbers (a unit, a percentage) and the attribute is not a plain one.
  while (*p == ' ') ++p;
  if (*p) out.clear();
  return out;
}

}  // namespace

std::vector<Rasteriser::Request> Rasteriser::Bands(const Request& request, int bands) {
  std::vector<Request> out;
  const std::string& svg = *request.svg;
  const size_t open = svg.find("<svg");
  const size_t close = open == std::string::npos ? open : svg.find('>', open);
  if (request.keepShape || bands < 2 || request.h < bands || close == std::string::npos) return out;
  const std::string_view tag(svg.data() + open, close - open);
  const auto width = Numbers(tag, "width"), height = Numbers(tag, "height"),
             box = Numbers(tag, "viewBox");
  if (width.size() != 1 || height.size() != 1 || box.size() != 4 || width[0] <= 0 ||
      height[0] <= 0 || box[2] <= 0 || box[3] <= 0)
    return out;
  // Only a picture drawn at its own shape: cut into bands, a stretch would not match.
  const double natural = request.w * height[0] / width[0];
  if (std::abs(natural - request.h) > 0.5) return out;
  const double unitsPerRow = box[3] / request.h, heightPerRow = height[0] / request.h;
  const std::string rest = svg.substr(tag.back() == '/' ? close - 1 : close);
  for (int i = 0; i < bands; ++i) {
    const int r0 = request.h * i / bands, r1 = request.h * (i + 1) / bands;
    Request band = request;
    band.crop = true;
    band.h = r1 - r0;
    band.opaqueFormat = request.opaqueFormat;
    std::string text = svg.substr(0, open);
    text += fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" "
        "viewBox=\"{} {} {} {}\"",
        width[0], heightPerRow * band.h, box[0], box[1] + unitsPerRow * r0, box[2],
        unitsPerRow * band.h);
    text += rest;
    band.svg = std::make_shared<const std::string>(std::move(text));
    out.push_back(std::move(band));
  }
  return out;
}

}  // namespace mikiri
