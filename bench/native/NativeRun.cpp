// The game in its native window for the start-up, memory and frame-time figures
// (bench/native.sh), until the program's own command line runs battles natively.
// Usage: mikiri_native_run [--software] [--frames N] [--timing] [--mute] [--vsync]
//                          [--battle STAGE [--difficulty D] [--boss] | --map | --stress]
//                          [--screenshot FILE --after SECONDS] [--until-shown NAME]
//                          [--frame-stats FILE] [--step-per-frame] [--floor N] [--exp N]
//                          [--bot [--panel-frames N] [--unpaced] [--read-steps N]]
//        mikiri_native_run [--software] [--mute] --battles N [--difficulty D]
// --battle starts that battle as the map would, --boss straight at its fifth monster (past
// the last boss's talk); --map opens the map; --stress plays a synthetic battle-like
// scene with art of its own (StressScene.h). Otherwise the title shows.
// --until-shown plays until the frame in which the object of that name is first shown has been
// presented, prints "shown unix-ns=..." to standard error at that moment, and exits.
// --frame-stats writes the game's per-frame CSV (NativeOptions::frameStatsFile);
// --step-per-frame plays one step a frame (NativeOptions::stepsPerFrame); --floor is the
// tower's with --battle -1; --exp gives the player that much experience; --bot has the
// reacting player fight the battle (--unpaced, --panel-frames and --read-steps: the fields
// of BotBattleOptions, BotBattle.h).
// --battles plays N battles back to back through every area, unpaced, with the scripted
// player (BattleRun.h), and prints a line per battle and the peak memory at the end.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Session.h"
#include "battle/BOperation.h"
#include "data/SaveJson.h"
#include "enemy/EStatus.h"
#include "native/BattleRun.h"
#include "native/BotBattle.h"
#include "native/StressScene.h"
#include "platform/sdl/NativeApp.h"
#include "scenes/BattleScene.h"

int main(int argc, char** argv) {
  mikiri::NativeOptions options;
  options.vsync = false;
  bool stress = false, boss = false, map = false, bot = false;
  mikiri::BotBattleOptions botOptions;
  int battle = 0, difficulty = 1, floor = 1, battles = 0;
  int exp = -1;
  std::string untilShown;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--software") options.softwareRenderer = true;
    if (a == "--timing") options.reportTiming = true;
    if (a == "--mute") options.mute = true;
    if (a == "--vsync") options.vsync = true;
    if (a == "--stress") stress = true;
    if (a == "--boss") boss = true;
    if (a == "--map") map = true;
    if (a == "--battle" && i + 1 < argc) battle = std::atoi(argv[++i]);
    if (a == "--battles" && i + 1 < argc) battles = std::atoi(argv[++i]);
    if (a == "--difficulty" && i + 1 < argc) difficulty = std::atoi(argv[++i]);
    if (a == "--frames" && i + 1 < argc) options.exitAfterFrames = std::atoi(argv[++i]);
    if (a == "--screenshot" && i + 1 < argc) options.screenshotFile = argv[++i];
    if (a == "--after" && i + 1 < argc) options.screenshotAfter = std::atof(argv[++i]);
    if (a == "--until-shown" && i + 1 < argc) untilShown = argv[++i];
    if (a == "--frame-stats" && i + 1 < argc) options.frameStatsFile = argv[++i];
    if (a == "--step-per-frame") options.stepsPerFrame = 1;
    if (a == "--floor" && i + 1 < argc) floor = std::atoi(argv[++i]);
    if (a == "--exp" && i + 1 < argc) exp = std::atoi(argv[++i]);
    if (a == "--bot") bot = true;
    if (a == "--unpaced") botOptions.unpaced = true;
    if (a == "--panel-frames" && i + 1 < argc) botOptions.panelFrames = std::atoi(argv[++i]);
    if (a == "--read-steps" && i + 1 < argc) botOptions.readSteps = std::atoi(argv[++i]);
  }
  namespace fs = std::filesystem;
  const fs::path scratch =
      fs::temp_directory_path() / ("mikiri-native-run-" + std::to_string(::getpid()));
  fs::create_directories(scratch / "data");
  int code = 0;
  if (battles > 0) {
    mikiri::BattleRunOptions run;
    run.battles = battles;
    run.difficulty = difficulty;
    run.dataDir = (scratch / "data").string();
    run.assetDir = MIKIRI_ASSET_DIR;
    run.mute = options.mute;
    if (exp >= 0) run.exp = exp;
    code = mikiri::RunBattles(run, options);
  } else {
    mikiri::SessionOptions so{(scratch / "data").string(), 1, MIKIRI_ASSET_DIR};
    if (stress) {
      mikiri::WriteStressArt(scratch / "assets");
      so.assetDir = (scratch / "assets").string();
    }
    mikiri::Session session(so);
    mikiri::Game& game = session.game();
    if (stress) {
      game.RegisterScene("Stress", &mikiri::BuildStressScene);
      game.LoadSceneNow("Stress");
    } else if (map) {
      game.LoadSceneNow("Map");
    } else if (battle != 0) {
      // What the map does before a battle, then the switch.
      auto* save = game.FindWithTag("data")->GetComponent<mikiri::SaveJson>();
      save->SaveDataClass.SaveDataValue[mikiri::kStageSelectorSlot] = battle;
      save->SaveDataClass.SaveDataValue[mikiri::kDifficultySlot] = difficulty;
      save->SaveDataClassVer1.InfTower1[mikiri::kTowerFloorSlot] = battle == -1 ? floor : -1;
      if (exp >= 0) save->SaveDataClass.SaveDataValue[mikiri::kExpSlot] = exp;
      // A seasoned player for the boss, who stands its attacks for the whole run.
      if (boss) save->SaveDataClass.SaveDataValue[mikiri::kExpSlot] = 1000000000;
      game.RegisterScene("Battle", &mikiri::BuildBattleScene);
      game.LoadSceneNow("Battle");
      if (boss) {
        auto* director = game.FindWithTag("BattleOperation")->GetComponent<mikiri::BOperation>();
        director->MAppearCount = 4;
        if (director->EStatusScript) director->EStatusScript->EnemyDestroy();
        game.Steps(2);
        if (mikiri::SceneObject* talk = game.Find("BTalkingPanel")) talk->SetActive(false);
        game.SetTimeScale(1);
      }
    }
    if (bot) {
      code = mikiri::RunBotBattle(game, options, botOptions);
    } else if (untilShown.empty()) {
      code = mikiri::RunNative(game, options);
    } else {
      mikiri::NativeLoop loop(game, options);
      if (!loop.Open()) return 1;
      bool shown = false;
      while (!shown && loop.Frame()) {
        mikiri::SceneObject* o = game.Find(untilShown, false);
        shown = o && o->activeInHierarchy();
        if (shown) {
          const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
          std::fprintf(stderr, "shown unix-ns=%lld\n", static_cast<long long>(ns));
        } else {
          loop.WaitForNextFrame();
        }
      }
      code = loop.Close();
      if (!shown) code = 1;
    }
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return code;
}
