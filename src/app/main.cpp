// mikiri: the game's program: a window with sound, or headless for scripts and tests.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "app/AssetDir.h"
#include "app/BattleState.h"
#include "app/Session.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "platform/Audio.h"
#include "platform/SoundBank.h"
#include "platform/Storage.h"
#if MIKIRI_NATIVE
#include "platform/sdl/NativeApp.h"
#include "platform/sdl/PrefPath.h"
#include "platform/sdl/Screenshot.h"
#else
#include <cstdlib>
#include <filesystem>
#endif

namespace {

#if MIKIRI_NATIVE
using mikiri::DefaultDataDir;
#else
// A build without the native front end has no SDL to ask: the same folder SDL picks on
// Linux, created if missing; empty when there is no home to put it in.
std::string DefaultDataDir() {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path base;
  if (xdg && *xdg)
    base = xdg;
  else if (home && *home)
    base = fs::path(home) / ".local" / "share";
  else
    return {};
  const fs::path dir = base / "mikiri" / "mikiri";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return ec ? std::string() : dir.string() + "/";
}
#endif

struct Options {
  std::string dataDir;
  std::string assetDir;
  uint64_t seed = 0;
  bool headless = false;
  bool automation = false;
  int battle = 0;
  int difficulty = 1;
  int floor = 0;
  bool mute = false;
  bool software = false;
  std::string screenshot;
  double after = 0;
};

// A bad command line: one line saying why, then the usage; exit status 2.
int UsageError(const CLI::App& app, const std::string& why) {
  std::cerr << "mikiri: " << why << '\n' << app.help();
  return 2;
}

// Reads commands from standard input until "quit" or the end of input.
int RunAutomation(mikiri::Session& session) {
  std::string line;
  while (mikiri::AutomationDriver::ReadLine(std::cin, line)) {
    std::cout << session.driver().HandleLine(line) << '\n' << std::flush;
    if (session.driver().quitRequested()) break;
  }
  return 0;
}

// Prints where the saves are and what they hold.
int PrintSummary(mikiri::Session& session) {
  auto* data = session.game().FindWithTag("data");
  auto* save = data ? data->GetComponent<mikiri::SaveJson>() : nullptr;
  if (!save) {
    std::fprintf(stderr, "mikiri: the title scene has no save store\n");
    return 1;
  }
  std::printf("Save files:\n  %s\n  %s\n", save->SaveDataPath.c_str(),
              save->SaveDataPathVer1.c_str());
  if (save->SaveBreak || save->SaveBreakVer1) {
    std::printf("Save: %s damaged; the game offers to reset it (nothing on disk was changed)\n",
                save->SaveBreak && save->SaveBreakVer1 ? "both files are"
                : save->SaveBreak                      ? "the main file is"
                                                       : "the second file is");
  }
  const auto& v = save->SaveDataClass.SaveDataValue;
  const auto& tower = save->SaveDataClassVer1.InfTower1;
  std::printf("Save: progress %d, Lv %d, gold %d, daia %d, tower record %d\n",
              v[mikiri::kHighestClearedSlot], mikiri::LevelFromExp(v[mikiri::kExpSlot]) - 9,
              v[mikiri::kGoldSlot], v[mikiri::kDaiaSlot], tower[mikiri::kTowerRecordSlot]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  CLI::App app{"見切り剣士 (Mikiri): a side-view sword action RPG", "mikiri"};
  app.set_version_flag("--version", std::string("mikiri ") + MIKIRI_VERSION);
  app.add_option("--data-dir", opt.dataDir,
                 "Directory of the save files (default: the user's data directory)")
      ->check(
          [](const std::string& v) {
            return v.empty() || v[0] == '-' ? std::string("needs a directory, not an option") : "";
          },
          "DIR");
  app.add_option("--asset-dir", opt.assetDir,
                 "Directory of the game's art and sounds (default: \"assets\" beside the "
                 "program, else the source tree's)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--seed", opt.seed, "Seed of the game's random generator (default: the clock)")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--headless", opt.headless, "Run without a window or sound");
  app.add_flag("--automation", opt.automation,
               "Read JSON commands from standard input, one per line, and answer each on "
               "standard output");
  auto* battle = app.add_option("--battle", opt.battle,
                                "Start straight in a battle: 9 the tutorial, 11 to 65 area and "
                                "stage, -1 the tower, -2 the demonstration");
  app.add_option("--difficulty", opt.difficulty, "Difficulty of that battle, 1 to 4 (default 1)")
      ->needs(battle)
      ->check(CLI::Range(1, 4));
  app.add_option("--floor", opt.floor, "Tower floor, with --battle -1 (default 1)")
      ->needs(battle)
      ->check(CLI::PositiveNumber);
  app.add_flag("--mute", opt.mute, "No sound");
  app.add_flag("--software", opt.software, "Draw with the CPU only (no graphics acceleration)");
  auto* shot = app.add_option("--screenshot", opt.screenshot,
                              "Save the frame as a PNG after --after seconds, then exit "
                              "(works headless too)");
  app.add_option("--after", opt.after, "Seconds of play before --screenshot (default 0)")
      ->needs(shot)
      ->check(CLI::Range(0.0, 3600.0));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::cout << app.version() << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    return UsageError(app, e.what());
  }
  if (app.count("--seed") == 0)
    opt.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

#if !MIKIRI_NATIVE
  if (!opt.screenshot.empty())
    return UsageError(app, "--screenshot needs the native build (this one is headless only)");
  opt.headless = true;  // no window in this build
#endif
  if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir();
  if (opt.dataDir.empty()) {
    std::cerr << "mikiri: cannot find a data directory for the saves; give one with --data-dir\n";
    return 1;
  }
  const bool startBattle = app.count("--battle") > 0;
  if (startBattle && opt.battle == -1 && opt.floor == 0) opt.floor = 1;
  if (startBattle) {
    if (std::string why = mikiri::CheckBattleChoice(opt.battle, opt.difficulty, opt.floor);
        !why.empty())
      return UsageError(app, "--battle: " + why);
  }
  if (opt.automation && !opt.screenshot.empty())
    return UsageError(app, "--screenshot goes without --automation (use its screenshot command)");
  if (opt.automation) opt.headless = true;

  // One game per data directory: a second one would write over the first one's saves.
  const mikiri::DirLock lock(opt.dataDir);
  if (lock.state() == mikiri::DirLock::State::Busy) {
    std::cerr << "mikiri: the game is already running with the data directory " << opt.dataDir
              << "; close it first, or give another --data-dir\n";
    return 3;
  }
  if (lock.state() == mikiri::DirLock::State::Failed)
    std::cerr << "mikiri: warning: cannot lock the data directory (" << lock.error()
              << "); do not start a second game on it\n";

  // The window plays with sound from the first scene; headless only records what plays.
  mikiri::SessionOptions so{opt.dataDir, opt.seed};
  so.assetDir = opt.assetDir.empty() ? mikiri::FindAssetDir() : opt.assetDir;
#if MIKIRI_NATIVE
  std::unique_ptr<mikiri::AudioDevice> sound;
  mikiri::Log bootLog;
  if (!opt.headless)
    sound = mikiri::MakeNativeAudio(bootLog, opt.mute, mikiri::LoadSoundBank(so.assetDir, bootLog));

  so.audio = sound.get();
  so.screenshot = [](mikiri::Game& game, const std::string& file, std::string& error) {
    return mikiri::SaveScreenshot(game, file, error);
  };
#endif
  mikiri::Session session(so);
  // The game opens on the title; --battle goes straight to a battle. A plain headless run
  // only reports on the save.
  if (startBattle) {
    const std::string error =
        mikiri::StartBattle(session.game(), opt.battle, opt.difficulty, opt.floor);
    if (!error.empty()) {
      std::cerr << "mikiri: " << error << '\n';
      return 2;
    }
  }
  if (opt.automation) return RunAutomation(session);
#if MIKIRI_NATIVE
  if (!opt.headless) {
    mikiri::NativeOptions native;
    native.title = "見切り剣士";
    native.screenshotPrefix = "mikiri";
    native.mute = opt.mute;
    native.softwareRenderer = opt.software;
    native.screenshotFile = opt.screenshot;
    native.screenshotAfter = opt.after;
    native.screenshotDir = opt.dataDir;
    return mikiri::RunNative(session.game(), native);
  }
  if (!opt.screenshot.empty()) {
    session.game().Steps(static_cast<int>(opt.after * 60 + 0.5));
    std::string error;
    if (!mikiri::SaveScreenshot(session.game(), opt.screenshot, error)) {
      std::cerr << "mikiri: screenshot failed: " << error << '\n';
      return 1;
    }
    return 0;
  }
#endif
  return PrintSummary(session);
}
