// Drawing one frame off screen with SDL's software renderer: a Grassland boss battle, and
// the busier stress scene whole and with parts of it hidden, to see where a frame goes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Session.h"
#include "data/SaveJson.h"
#include "native/StressScene.h"
#include "platform/Game.h"
#include "platform/sdl/Screenshot.h"
#include "scenes/BattleScene.h"

namespace mikiri {
namespace {

namespace fs = std::filesystem;

struct Stress {
  fs::path dir = fs::temp_directory_path() / ("mikiri-render-bench-" + std::to_string(getpid()));
  Log log;
  RecordingAudio audio;
  Game game{1, Services{nullptr, &log, &audio, nullptr, nullptr}, dir.string()};
  OffscreenRenderer renderer{game};
  Stress() {
    WriteStressArt(dir);
    game.RegisterScene("Stress", &BuildStressScene);
    game.LoadSceneNow("Stress");
    game.Steps(60);  // particles in the air, covers turning
  }
  ~Stress() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Hide(const char* name) {
    game.ForEachObject([&](SceneObject& o) {
      if (o.name.rfind(name, 0) == 0) o.SetActive(false);
    });
  }
};

// range(0): 0 everything; 1 no backdrop; 2 no particles; 3 no afterimages; 4 no canvas.
void BM_SoftwareFrame(benchmark::State& state) {
  Stress s;
  const char* hidden[] = {"", "Background", "Effect", "Shadow", "Canvas"};
  if (state.range(0) > 0) s.Hide(hidden[state.range(0)]);
  std::string error;
  s.renderer.Draw(error);  // rasterise the art once
  for (auto _ : state) {
    s.game.Step();
    s.renderer.Draw(error);
  }
  state.SetLabel(state.range(0) == 0 ? "whole" : std::string("without ") + hidden[state.range(0)]);
}
BENCHMARK(BM_SoftwareFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Stage 15 on difficulty 1, with the game's art, a few seconds in.
void BM_SoftwareBattleFrame(benchmark::State& state) {
  const fs::path dir =
      fs::temp_directory_path() / ("mikiri-battle-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    Session session({dir.string(), 1, MIKIRI_ASSET_DIR});
    Game& game = session.game();
    auto* save = game.FindWithTag("data")->GetComponent<SaveJson>();
    save->SaveDataClass.SaveDataValue[kStageSelectorSlot] = 15;
    save->SaveDataClass.SaveDataValue[kDifficultySlot] = 1;
    save->SaveDataClassVer1.InfTower1[kTowerFloorSlot] = -1;
    game.RegisterScene("Battle", &BuildBattleScene);
    game.LoadSceneNow("Battle");
    game.Steps(180);
    OffscreenRenderer renderer(game);
    std::string error;
    renderer.Draw(error);
    for (auto _ : state) {
      game.Step();
      renderer.Draw(error);
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SoftwareBattleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mikiri
