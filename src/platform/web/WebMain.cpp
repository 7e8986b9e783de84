// mikiri in the browser: the same game as the native program, driven by the browser's frames.
// The page (web/page.js) turns its address's query into the command line; web/pre.js has
// loaded the saves from IndexedDB before main and writes them back when told to.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>
#include <string>

#include "app/BattleState.h"
#include "app/Session.h"
#include "platform/sdl/NativeApp.h"
#include "platform/sdl/PrefPath.h"
#include "platform/web/WebStorage.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  uint64_t seed = 0;
  int battle = 0;
  int difficulty = 1;
  int floor = 0;
  bool mute = false;
  bool startBattle = false;  // a battle was asked for; else the map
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
  opt.startBattle = app.count("--battle") > 0;
  if (!opt.startBattle) return true;
  if (opt.battle == -1 && opt.floor == 0) opt.floor = 1;
  if (std::string why = mikiri::CheckBattleChoice(opt.battle, opt.difficulty, opt.floor);
      !why.empty()) {
    std::cerr << "mikiri: battle: " << why << '\n';
    return false;
  }
  return true;
}

// The game, its loop and the write-back of its saves.
class WebApp {
 public:
  WebApp(const Options& opt, const std::string& dataDir)
      : saves_(dataDir),
        session_(SessionFor(opt, saves_)),
        loop_(session_.game(), LoopOptions(opt)) {
    if (!saves_.DirError().empty())
      session_.log().Error("data directory {} is not usable: {}", saves_.Dir(), saves_.DirError());
  }

  mikiri::Session& session() { return session_; }

  bool Open() { return loop_.Open(); }

  // One animation frame of the page.
  void Frame() {
    const auto start = Clock::now();
    const bool more = loop_.Frame();
    PersistIfWritten();
    if (!shown_) {
      shown_ = true;
      EM_ASM(Module.mikiriFirstFrame(););
    }
    EM_ASM({ Module.mikiriFrameWork($0); },
           std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!more) {
      emscripten_cancel_main_loop();
      loop_.Close();
    }
  }

  // After a frame or an automation command: what was saved goes to IndexedDB, once for
  // both files of a save.
  void PersistIfWritten() {
    if (saves_.TakeChanged()) EM_ASM(Module.mikiriPersist(););
  }

 private:
  static mikiri::SessionOptions SessionFor(const Options& opt, mikiri::WebStorage& saves) {
    mikiri::SessionOptions so;
    so.dataDir = saves.Dir();
    so.seed = opt.seed;
    so.assetDir = "/assets";  // the page's data (web/CMakeLists.txt)
    so.storage = &saves;
    return so;
  }
  static mikiri::NativeOptions LoopOptions(const Options& opt) {
    mikiri::NativeOptions o;
    o.title = "見切り剣士";
    o.mute = opt.mute;
    // The canvas fills the page; SDL follows its size from then on.
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    if (w >= 1 && h >= 1) {
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    }
    return o;
  }

  mikiri::WebStorage saves_;
  mikiri::Session session_;
  mikiri::NativeLoop loop_;
  bool shown_ = false;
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

// The page held upright shows a notice over the game: the loop takes it as the window hidden
// (no steps, the game pauses) and, turned back, as shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void mikiri_set_covered(int covered) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = covered ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN;
  e.window.windowID = 1;
  SDL_PushEvent(&e);
}

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) return Failed(2);
  const std::string dataDir = mikiri::DefaultDataDir();
  if (dataDir.empty()) {
    std::cerr << "mikiri: no data directory for the saves: " << SDL_GetError() << '\n';
    return Failed(1);
  }
  app = new WebApp(opt, dataDir);
  // As the native program: the title, or straight to the battle asked for.
  if (opt.startBattle) {
    if (const std::string error =
            mikiri::StartBattle(app->session().game(), opt.battle, opt.difficulty, opt.floor);
        !error.empty()) {
      std::cerr << "mikiri: " << error << '\n';
      return Failed(2);
    }
  }
  if (!app->Open()) return Failed(1);
  emscripten_set_main_loop_arg(Frame, app, 0, 1);
  return 0;
}
