#include "platform/sdl/NativeApp.h"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Game.h"
#include "platform/KeyBindings.h"
#include "platform/sdl/Fingers.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlAudio.h"

namespace mikiri {

namespace {

using Clock = std::chrono::steady_clock;

// More steps than this in one frame and the game slows down instead of racing to catch up.
constexpr int kMaxStepsPerFrame = 8;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::string TimestampedName(const std::string& prefix) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::strftime(buf, sizeof buf, "-%Y%m%d-%H%M%S.png", &local);
  return prefix + buf;
}

}  // namespace

// The window, its renderer and the loop's clock; NativeLoop's parts run on it.
class NativeLoop::Window {
 public:
  Window(Game& game, NativeOptions options)
      : game_(game), options_(std::move(options)), log_(game.log()) {}
  ~Window();
  bool Open();
  bool Frame();
  void WaitForNextFrame();
  int Close();

 private:
  void HandleEvents();
  void HandleKey(const SDL_KeyboardEvent& e);
  void Pointer(int id, PointerEvent::Type type, Vec2 screen);
  void SetBackground(bool background);
  void UpdateScreenSize();
  void Screenshot(const std::string& file);
  void StartSound();
  void ReportTiming() const;
  bool OpenFrameStats();
  void WriteFrameStats(double events, double steps, double draw, double present, double total);
  void CloseFrameStats();
  bool playback() const { return static_cast<bool>(options_.beforeStep); }
  bool PlaybackKey(SDL_Keycode key);
  void ShowPlaybackStatus();

  Game& game_;
  const NativeOptions options_;
  Log& log_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FrameRenderer> frame_;
  std::unique_ptr<SdlAudio> ownAudio_;
  AudioDevice* previousAudio_ = nullptr;
  SdlAudio* audio_ = nullptr;
  bool videoStarted_ = false;
  bool running_ = true;
  bool minimised_ = false;
  bool shown_ = false;     // the window has been on the screen
  bool hadFocus_ = false;  // the window has had the focus once
  bool background_ = false;
  bool frozen_ = false;  // debug freeze-frame
  int pendingSteps_ = 0;
  bool mouseDown_ = false;
  FingerIds fingers_;
  KeyPresses keys_;
  Vec2 pixelsPerWindowUnit_{1, 1};
  std::vector<double> frameMs_;
  std::FILE* frameStats_ = nullptr;
  bool frameStatsFailed_ = false;
  int status_ = 0;
  // The loop's clock.
  Clock::time_point opened_;
  Clock::time_point last_;
  Clock::time_point nextFrame_;
  Clock::duration frameLength_{};
  double accumulator_ = 0;
  uint64_t startStep_ = 0;
  uint64_t screenshotSteps_ = 0;
  int frames_ = 0;
  // Playback: speed, whether the recording is over, the title last shown.
  int speed_ = 1;
  bool playbackOver_ = false;
  std::string shownTitle_;
};

NativeLoop::Window::~Window() {
  Close();
}

int NativeLoop::Window::Close() {
  if (options_.reportTiming) ReportTiming();
  frameMs_.clear();
  CloseFrameStats();
  if (frameStatsFailed_) status_ = 1;
  frame_.reset();
  if (ownAudio_) {
    game_.services().audio = previousAudio_;
    ownAudio_.reset();
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoStarted_ = false;
  return status_;
}

bool NativeLoop::Window::Open() {
  opened_ = Clock::now();
#ifdef __GLIBC__
  // Pictures are made on several threads and come and go by the megabyte: glibc would give
  // each thread its own heap and keep what they free. Blocks of 32 KiB and more (pictures,
  // texts, a sprite's texture) are mapped and returned at once instead, and the threads
  // share one heap: a session of battles peaked 3 MiB lower than with 128 KiB, and 1 MiB
  // lower than with two heaps.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024);
#endif
  status_ = 1;  // until the window is there
  if (!options_.frameStatsFile.empty() && !OpenFrameStats()) return false;
  if (options_.softwareRenderer) {
    // The software renderer alone still presents through OpenGL unless told not to.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  // The scene's art and text are made from here on, while SDL starts and the window opens,
  // at the size the window asks for (a window that comes out otherwise makes them again).
  frame_ = std::make_unique<FrameRenderer>(
      log_, FontFor(game_),
      Rasteriser::WorkersFor(std::max(1u, std::thread::hardware_concurrency())));
  game_.SetScreenSize({static_cast<float>(options_.width), static_cast<float>(options_.height)});
  frame_->Prepare(game_);
  // Fingers come as touches only; the mouse is handled on its own.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_.Error("window: SDL cannot start its video: {}", SDL_GetError());
    return false;
  }
  videoStarted_ = true;
  Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
  // The WebGL renderer would otherwise make the window again, which reads as hidden.
  windowFlags |= SDL_WINDOW_OPENGL;
#endif
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width, options_.height, windowFlags);
  if (!window_) {
    log_.Error("window: cannot open one: {}", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  Uint32 flags = options_.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options_.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (!renderer_ && !options_.softwareRenderer) {
    log_.Info("window: no accelerated renderer ({}); drawing in software", SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    log_.Error("window: cannot draw into it: {}", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  log_.Info("window: {} renderer{}", info.name ? info.name : "?",
            info.flags & SDL_RENDERER_PRESENTVSYNC ? ", vsync" : "");
  frame_->Attach(renderer_);
  UpdateScreenSize();

  startStep_ = game_.time().step();
  screenshotSteps_ = static_cast<uint64_t>(std::max(0.0, options_.screenshotAfter) * 60.0 + 0.5);
  int refresh = 60;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    refresh = mode.refresh_rate;
  frameLength_ =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / refresh));
  last_ = Clock::now();
  nextFrame_ = last_;
  status_ = 0;
  if (playback()) ShowPlaybackStatus();
  return true;
}

void NativeLoop::Window::UpdateScreenSize() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (pw <= 0 || ph <= 0) return;
  game_.SetScreenSize({static_cast<float>(pw), static_cast<float>(ph)});
  if (ww > 0 && wh > 0)
    pixelsPerWindowUnit_ = {static_cast<float>(pw) / static_cast<float>(ww),
                            static_cast<float>(ph) / static_cast<float>(wh)};
}

void NativeLoop::Window::SetBackground(bool background) {
  if (playback()) return;  // the recording has the game's own
  if (background == background_) return;
  background_ = background;
  game_.NotifyPause(background);
}

void NativeLoop::Window::Pointer(int id, PointerEvent::Type type, Vec2 screen) {
  if (!playback()) game_.DispatchPointer({id, type, screen});
}

// The keys of a playback; true when the key was one of them.
bool NativeLoop::Window::PlaybackKey(SDL_Keycode key) {
  if (key == SDLK_F9) {
    frozen_ = !frozen_;
  } else if (key == SDLK_F10) {
    if (frozen_) ++pendingSteps_;
  } else if (key == SDLK_F7) {
    speed_ = speed_ >= 4 ? 1 : speed_ * 2;
  } else {
    return false;
  }
  ShowPlaybackStatus();
  return true;
}

void NativeLoop::Window::ShowPlaybackStatus() {
  std::string title = options_.title + " — ";
  if (options_.status) title += options_.status() + "  ";
  title += playbackOver_ ? "(the end)" : frozen_ ? "(paused: F9 plays, F10 steps)" : "";
  if (!playbackOver_ && !frozen_) title += std::to_string(speed_) + "× (F7 faster, F9 pause)";
  if (title == shownTitle_) return;
  shownTitle_ = title;
  SDL_SetWindowTitle(window_, title.c_str());
}

void NativeLoop::Window::HandleKey(const SDL_KeyboardEvent& e) {
  const bool down = e.type == SDL_KEYDOWN;
  const SDL_Keycode key = e.keysym.sym;
  if (down && e.repeat) return;
  if (down && key == SDLK_F11) {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  if (down && key == SDLK_F12) {
    namespace fs = std::filesystem;
    const fs::path dir =
        options_.screenshotDir.empty() ? fs::current_path() : fs::path(options_.screenshotDir);
    Screenshot((dir / TimestampedName(options_.screenshotPrefix)).string());
    return;
  }
  if (playback()) {
    if (down) PlaybackKey(key);
    return;  // the recording has the game's keys
  }
#ifndef NDEBUG
  if (down && key == SDLK_F9) {
    frozen_ = !frozen_;
    log_.Info("debug: {}", frozen_ ? "frozen (F10 steps once, F9 runs on)" : "running");
    return;
  }
  if (down && key == SDLK_F10) {
    if (frozen_) ++pendingSteps_;
    return;
  }
#endif
  const std::string name = SDL_GetKeyName(key);
  if (name.empty()) return;
  game_.QueueKey(name, down);
  if (down)
    keys_.Press(game_, name);
  else
    keys_.Release(game_, name);
}

void NativeLoop::Window::HandleEvents() {
  using T = PointerEvent::Type;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        running_ = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetBackground(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetBackground(false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateScreenSize();
            break;
          // Minimised, or hidden once it has been shown: the game pauses.
          case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            SetBackground(true);
            break;
          case SDL_WINDOWEVENT_HIDDEN:
            minimised_ = true;
            if (shown_) SetBackground(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            shown_ = true;
            break;
          // A window losing a focus it never had is still opening (some window managers say
          // so first): only a loss after the first gain pauses.
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (hadFocus_) SetBackground(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            hadFocus_ = true;
            SetBackground(false);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(e.key);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
        Pointer(0, mouseDown_ ? T::Down : T::Up,
                {static_cast<float>(e.button.x) * pixelsPerWindowUnit_.x,
                 static_cast<float>(e.button.y) * pixelsPerWindowUnit_.y});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        Pointer(0, T::Move,
                {static_cast<float>(e.motion.x) * pixelsPerWindowUnit_.x,
                 static_cast<float>(e.motion.y) * pixelsPerWindowUnit_.y});
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID || playback()) break;
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        game_.DispatchWheel({static_cast<float>(e.wheel.mouseX) * pixelsPerWindowUnit_.x,
                             static_cast<float>(e.wheel.mouseY) * pixelsPerWindowUnit_.y},
                            {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const int id = e.type == SDL_FINGERDOWN ? fingers_.Down(e.tfinger.fingerId)
                       : e.type == SDL_FINGERUP ? fingers_.Up(e.tfinger.fingerId)
                                                : fingers_.Find(e.tfinger.fingerId);
        if (id < 0) break;
        // Touch positions come from 0 to 1 across the window.
        const Vec2 size = game_.screenSize();
        const Vec2 at{e.tfinger.x * size.x, e.tfinger.y * size.y};
        Pointer(id,
                e.type == SDL_FINGERDOWN ? T::Down
                : e.type == SDL_FINGERUP ? T::Up
                                         : T::Move,
                at);
        break;
      }
      default:
        break;
    }
  }
}

void NativeLoop::Window::Screenshot(const std::string& file) {
  std::string error;
  if (SaveScreenshot(game_, file, error)) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(file, ec);
    log_.Info("screenshot saved to {}", ec ? file : full.string());
  } else {
    log_.Error("screenshot not saved: {}", error);
  }
}

void NativeLoop::Window::ReportTiming() const {
  if (frameMs_.empty()) return;
  std::vector<double> sorted = frameMs_;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  constexpr double kBudget = 1000.0 / 60.0;
  std::fprintf(stderr,
               "frame-time frames=%zu median-ms=%.3f p99-ms=%.3f max-ms=%.3f "
               "median-share=%.1f%% p99-share=%.1f%%\n",
               sorted.size(), median, p99, sorted.back(), 100 * median / kBudget,
               100 * p99 / kBudget);
}

bool NativeLoop::Window::OpenFrameStats() {
  frameStats_ = std::fopen(options_.frameStatsFile.c_str(), "w");
  if (!frameStats_ ||
      std::fputs("frame,events_ms,step_ms,draw_ms,present_ms,total_ms\n", frameStats_) < 0) {
    log_.Error("frame statistics: cannot write {}: {}", options_.frameStatsFile,
               std::strerror(errno));
    if (frameStats_) std::fclose(frameStats_);
    frameStats_ = nullptr;
    return false;
  }
  return true;
}

void NativeLoop::Window::WriteFrameStats(double events, double steps, double draw, double present,
                                         double total) {
  if (!frameStats_ || frameStatsFailed_) return;
  if (std::fprintf(frameStats_, "%d,%.3f,%.3f,%.3f,%.3f,%.3f\n", frames_, events, steps, draw,
                   present, total) < 0) {
    frameStatsFailed_ = true;
    log_.Error("frame statistics: cannot write {} (from frame {} on): {}", options_.frameStatsFile,
               frames_, std::strerror(errno));
  }
}

void NativeLoop::Window::CloseFrameStats() {
  if (!frameStats_) return;
  // What stays in the buffer goes out now: a full disk shows here at the latest.
  const bool flushed = std::fflush(frameStats_) == 0 && !std::ferror(frameStats_);
  const int error = errno;
  const bool closed = std::fclose(frameStats_) == 0;
  frameStats_ = nullptr;
  if ((!flushed || !closed) && !frameStatsFailed_) {
    frameStatsFailed_ = true;
    log_.Error("frame statistics: cannot write {}: {}", options_.frameStatsFile,
               std::strerror(flushed ? errno : error));
  }
}

void NativeLoop::Window::StartSound() {
  audio_ = dynamic_cast<SdlAudio*>(&game_.audio());
  if (audio_) return;
  ownAudio_ = std::make_unique<SdlAudio>(log_, !options_.mute,
                                         LoadSoundBank(game_.resources().assetDir(), log_));
  previousAudio_ = game_.services().audio;
  game_.services().audio = ownAudio_.get();
  audio_ = ownAudio_.get();
}

bool NativeLoop::Window::Frame() {
  if (!window_) return false;
  const auto frameStart = Clock::now();
  HandleEvents();
  if (!running_) return false;
  const auto eventsDone = Clock::now();

  const double elapsed = std::min(0.25, std::chrono::duration<double>(frameStart - last_).count());
  last_ = frameStart;
  int steps = 0;
  if (!minimised_) {
    if (frozen_) {
      steps = pendingSteps_;
      pendingSteps_ = 0;
      accumulator_ = 0;
    } else if (options_.stepsPerFrame > 0) {
      steps = frames_ == 0 ? 0 : options_.stepsPerFrame;  // the first picture as it opens
    } else {
      accumulator_ += elapsed * speed_;
      const int most = kMaxStepsPerFrame * speed_;
      while (accumulator_ >= Time::kStep && steps < most) {
        accumulator_ -= Time::kStep;
        ++steps;
      }
      if (steps == most) accumulator_ = 0;
    }
  }
  for (int i = 0; i < steps; ++i) {
    if (playback()) {
      if (playbackOver_) break;
      if (!options_.beforeStep()) {
        playbackOver_ = true;
        ShowPlaybackStatus();
        break;
      }
    }
    game_.Step();
  }
  const auto stepsDone = Clock::now();
  if (playback()) {
    if (playbackOver_ && options_.closeAtEnd) return false;
    if (frames_ % 15 == 0) ShowPlaybackStatus();
  }
  if (audio_) {
    audio_->SetMuted(options_.mute || game_.muted());
    audio_->Collect();  // the tunes made since, and the plays that waited for them
  }

  if (!options_.screenshotFile.empty() && game_.time().step() - startStep_ >= screenshotSteps_) {
    std::string error;
    if (SaveScreenshot(game_, options_.screenshotFile, error)) {
      log_.Info("screenshot saved to {}", options_.screenshotFile);
      status_ = 0;
    } else {
      log_.Error("screenshot not saved: {}", error);
      status_ = 1;
    }
    frameMs_.clear();  // a run for a picture reports no frame times
    return false;
  }

  if (minimised_) return true;  // nothing to draw
  const auto drawStart = Clock::now();
  frame_->Draw(game_);
  const auto drawn = Clock::now();
  SDL_RenderPresent(renderer_);
  const auto presented = Clock::now();
  ++frames_;
  WriteFrameStats(Ms(eventsDone - frameStart), Ms(stepsDone - eventsDone), Ms(drawn - drawStart),
                  Ms(presented - drawn), Ms(presented - frameStart));
  if (frames_ == 1) {
    if (options_.reportTiming) {
      const auto unixNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
      std::fprintf(stderr, "first-frame unix-ns=%lld run-ms=%.2f\n", static_cast<long long>(unixNs),
                   Ms(presented - opened_));
    }
    // Sound comes after the first picture: opening the device should not keep the
    // window blank. Nothing has stepped yet, so nothing was lost.
    StartSound();
    last_ = Clock::now();
    nextFrame_ = last_;
  } else {
    frameMs_.push_back(Ms(presented - frameStart));
  }
  return options_.exitAfterFrames <= 0 || frames_ < options_.exitAfterFrames;
}

void NativeLoop::Window::WaitForNextFrame() {
  if (!window_) return;
  if (minimised_) {
    SDL_WaitEventTimeout(nullptr, 100);  // nothing to draw; don't spin
    last_ = Clock::now();
    return;
  }
  // Paced to the display's rate whatever the renderer says: with a working vsync the
  // present has already waited and this never sleeps; the software renderer claims vsync
  // but does not wait.
  nextFrame_ += frameLength_;
  const auto now = Clock::now();
  if (nextFrame_ > now)
    std::this_thread::sleep_until(nextFrame_);
  else
    nextFrame_ = now;  // late: start again from here
}

NativeLoop::NativeLoop(Game& game, NativeOptions options)
    : window_(std::make_unique<Window>(game, std::move(options))) {}
NativeLoop::~NativeLoop() = default;
bool NativeLoop::Open() {
  return window_->Open();
}
bool NativeLoop::Frame() {
  return window_->Frame();
}
void NativeLoop::WaitForNextFrame() {
  window_->WaitForNextFrame();
}
int NativeLoop::Close() {
  return window_->Close();
}

int RunNative(Game& game, const NativeOptions& options) {
  NativeLoop loop(game, options);
  if (!loop.Open()) return loop.Close();
  while (loop.Frame()) loop.WaitForNextFrame();
  return loop.Close();
}

std::unique_ptr<AudioDevice> MakeNativeAudio(Log& log, bool mute, SoundBank sounds) {
  return std::make_unique<SdlAudio>(log, !mute, std::move(sounds));
}

}  // namespace mikiri
