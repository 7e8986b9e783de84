// mikiri in the browser: the same game as the native program, driven by the browser's frames.
// The page (web/page.js) turns its address's query into the command line; web/pre.js has
// loaded the saves from IndexedDB before main and writes them back when told to.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <CLI/CLI.hpp>

#include <sys/stat.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/BattleState.h"
#include "app/Session.h"
#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/sdl/Fingers.h"
#include "platform/sdl/KeyBindings.h"
#include "platform/sdl/PrefPath.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlAudio.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  uint64_t seed = 0;
  int battle = 11;
  int difficulty = 1;
  int floor = 0;
  bool mute = false;
};

// The page passes its query as these options; a bad one is reported on the page.
bool Parse(int argc, char** argv, Options& opt) {
  CLI::App app{"見切り剣士 (Mikiri) in the browser", "mikiri"};
  auto* battle = app.add_option("--battle", opt.battle, "Start straight in a battle");
  app.add_option("--difficulty", opt.difficulty, "Difficulty 1 to 4")
      ->needs(battle)
      ->check(CLI::Range(1, 4));
  app.add_option("--floor", opt.floor, "Tower floor")->needs(battle)->check(CLI::PositiveNumber);
  app.add_option("--seed", opt.seed, "Seed")->check(CLI::NonNegativeNumber);
  app.add_flag("--mute", opt.mute, "No sound");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::cerr << "mikiri: " << e.what() << '\n';
    return false;
  }
  if (app.count("--seed") == 0)
    opt.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  if (opt.battle == -1 && opt.floor == 0) opt.floor = 1;
  if (std::string why = mikiri::CheckBattleChoice(opt.battle, opt.difficulty, opt.floor);
      !why.empty()) {
    std::cerr << "mikiri: battle: " << why << '\n';
    return false;
  }
  return true;
}

// The save directory's last change, to write it back once after the frame that wrote it.
struct SaveStamp {
  std::string dir;
  long long stamp = 0;
  long long Now() const {
    long long s = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
      struct stat st {};
      if (stat(e.path().c_str(), &st) == 0)
        s += static_cast<long long>(st.st_mtim.tv_sec) * 1000000007LL + st.st_mtim.tv_nsec +
             st.st_size;
    }
    return s;
  }
};

class WebApp {
 public:
  WebApp(const Options& opt, std::string dataDir)
      : audio_(log_, !opt.mute), session_(SessionFor(opt, dataDir, audio_)), saves_{dataDir} {}

  mikiri::Session& session() { return session_; }

  bool Open() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      game().log().Error("window: SDL cannot start its video: {}", SDL_GetError());
      return false;
    }
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    window_ = SDL_CreateWindow("見切り剣士", 0, 0, w > 0 ? static_cast<int>(w) : 1280,
                               h > 0 ? static_cast<int>(h) : 720,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      game().log().Error("window: {}", SDL_GetError());
      return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      game().log().Error("window: cannot draw: {}", SDL_GetError());
      return false;
    }
    frame_ = std::make_unique<mikiri::FrameRenderer>(renderer_, game().log());
    UpdateScreenSize();
    saves_.stamp = saves_.Now();
    last_ = Clock::now();
    return true;
  }

  void Frame() {
    const auto start = Clock::now();
    HandleEvents();
    const double elapsed = std::min(0.25, std::chrono::duration<double>(start - last_).count());
    last_ = start;
    accumulator_ += elapsed;
    int steps = 0;
    while (accumulator_ >= mikiri::Time::kStep && steps < 8) {
      accumulator_ -= mikiri::Time::kStep;
      ++steps;
    }
    if (steps == 8) accumulator_ = 0;
    for (int i = 0; i < steps; ++i) game().Step();
    audio_.SetMuted(game().muted());
    frame_->Draw(game());
    SDL_RenderPresent(renderer_);
    AfterFrame(start);
  }

  // After a frame or an automation command: the saves written go to IndexedDB.
  void PersistIfWritten() {
    const long long now = saves_.Now();
    if (now == saves_.stamp) return;
    saves_.stamp = now;
    EM_ASM(Module.mikiriPersist(););
  }

 private:
  static mikiri::SessionOptions SessionFor(const Options& opt, const std::string& dir,
                                           mikiri::AudioDevice& audio) {
    mikiri::SessionOptions so{dir, opt.seed};
    so.audio = &audio;
    return so;
  }
  mikiri::Game& game() { return session_.game(); }

  void AfterFrame(Clock::time_point start) {
    PersistIfWritten();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!shown_) {
      shown_ = true;
      EM_ASM(Module.mikiriFirstFrame(););
    }
    EM_ASM({ Module.mikiriFrameWork($0); }, ms);
  }

  void UpdateScreenSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (pw <= 0 || ph <= 0) return;
    game().SetScreenSize({static_cast<float>(pw), static_cast<float>(ph)});
    if (ww > 0 && wh > 0)
      perUnit_ = {static_cast<float>(pw) / static_cast<float>(ww),
                  static_cast<float>(ph) / static_cast<float>(wh)};
  }

  void SetBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    game().NotifyPause(background);
  }

  void HandleEvents() {
    using T = mikiri::PointerEvent::Type;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
          if (e.window.event == SDL_WINDOWEVENT_HIDDEN) SetBackground(true);
          if (e.window.event == SDL_WINDOWEVENT_SHOWN) SetBackground(false);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (e.key.repeat) break;
          const std::string name = SDL_GetKeyName(e.key.keysym.sym);
          if (name.empty()) break;
          game().QueueKey(name, e.type == SDL_KEYDOWN);
          if (e.type == SDL_KEYDOWN)
            mikiri::PressBoundKey(game(), name);
          else
            mikiri::ReleaseBoundKey(game(), name);
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
          game().DispatchPointer({0,
                                  mouseDown_ ? T::Down : T::Up,
                                  {static_cast<float>(e.button.x) * perUnit_.x,
                                   static_cast<float>(e.button.y) * perUnit_.y}});
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
          game().DispatchPointer({0,
                                  T::Move,
                                  {static_cast<float>(e.motion.x) * perUnit_.x,
                                   static_cast<float>(e.motion.y) * perUnit_.y}});
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          const int id = e.type == SDL_FINGERDOWN ? fingers_.Down(e.tfinger.fingerId)
                         : e.type == SDL_FINGERUP ? fingers_.Up(e.tfinger.fingerId)
                                                  : fingers_.Find(e.tfinger.fingerId);
          if (id < 0) break;
          const mikiri::Vec2 size = game().screenSize();
          game().DispatchPointer({id,
                                  e.type == SDL_FINGERDOWN ? T::Down
                                  : e.type == SDL_FINGERUP ? T::Up
                                                           : T::Move,
                                  {e.tfinger.x * size.x, e.tfinger.y * size.y}});
          break;
        }
        default:
          break;
      }
    }
  }

  mikiri::Log log_;
  mikiri::SdlAudio audio_;
  mikiri::Session session_;
  SaveStamp saves_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<mikiri::FrameRenderer> frame_;
  mikiri::FingerIds fingers_;
  mikiri::Vec2 perUnit_{1, 1};
  bool mouseDown_ = false;
  bool shown_ = false;
  bool background_ = false;
  double accumulator_ = 0;
  Clock::time_point last_;
};

WebApp* app = nullptr;

void Frame(void* arg) {
  static_cast<WebApp*>(arg)->Frame();
}

}  // namespace

// The page's window.mikiri.automation(line): one automation line in, its answer out.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mikiri_automation(const char* line) {
  static std::string answer;
  if (!app) {
    answer = R"({"ok":false,"error":"the game has not started"})";
    return answer.c_str();
  }
  answer = app->session().driver().HandleLine(line ? line : "");
  app->PersistIfWritten();
  return answer.c_str();
}

namespace {

// The page shows what went wrong (the lines printed to standard error before it).
int Failed(int code) {
  EM_ASM({ Module.mikiriFailed($0); }, code);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) return Failed(2);
  const std::string dataDir = mikiri::DefaultDataDir();
  if (dataDir.empty()) {
    std::cerr << "mikiri: no data directory for the saves: " << SDL_GetError() << '\n';
    return Failed(1);
  }
  app = new WebApp(opt, dataDir);
  // Until the title and the map can be played, the page opens on the first stage.
  if (const std::string error =
          mikiri::StartBattle(app->session().game(), opt.battle, opt.difficulty, opt.floor);
      !error.empty()) {
    std::cerr << "mikiri: " << error << '\n';
    return Failed(2);
  }
  if (!app->Open()) return Failed(1);
  emscripten_set_main_loop_arg(Frame, app, 0, 1);
  return 0;
}
