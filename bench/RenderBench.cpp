// Drawing one frame off screen with SDL's software renderer: a Grassland boss battle, each
// area's boss with its attacks and the raster cache it fills, and the busier stress scene
// whole and with parts of it hidden, to see where a frame goes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProcStatus.h"
#include "app/Session.h"
#include "battle/BOperation.h"
#include "data/SaveJson.h"
#include "enemy/EStatus.h"
#include "native/StressScene.h"
#include "platform/Animator.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "platform/sdl/Renderer.h"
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

// range(0): the stage of an area boss (15 to 65), on difficulty 4, straight at the boss, which
// fires its three attacks in turn, one every 1.5 s. Counters: the raster cache's peak, in
// MiB of pixels, and its number of rasters then.
void BM_SoftwareAreaBossFrame(benchmark::State& state) {
  const fs::path dir =
      fs::temp_directory_path() / ("mikiri-boss-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  size_t peakBytes = 0, peakTextures = 0;
  {
    Session session({dir.string(), 1, MIKIRI_ASSET_DIR});
    Game& game = session.game();
    auto* save = game.FindWithTag("data")->GetComponent<SaveJson>();
    save->SaveDataClass.SaveDataValue[kStageSelectorSlot] = static_cast<int32_t>(state.range(0));
    save->SaveDataClass.SaveDataValue[kDifficultySlot] = 4;
    save->SaveDataClass.SaveDataValue[kExpSlot] = 1000000000;  // stands the boss's attacks
    save->SaveDataClassVer1.InfTower1[kTowerFloorSlot] = -1;
    game.RegisterScene("Battle", &BuildBattleScene);
    game.LoadSceneNow("Battle");
    auto* director = game.FindWithTag("BattleOperation")->GetComponent<BOperation>();
    director->MAppearCount = 4;
    director->EStatusScript->EnemyDestroy();
    game.Steps(2);
    if (SceneObject* talk = game.Find("BTalkingPanel")) talk->SetActive(false);
    game.SetTimeScale(1);
    game.Steps(60);
    OffscreenRenderer renderer(game);
    std::string error;
    renderer.Draw(error);
    const char* triggers[] = {"EATK", "EATK2", "EATK3"};
    uint64_t frame = 0;
    for (auto _ : state) {
      if (frame++ % 90 == 0) {
        state.PauseTiming();
        if (SceneObject* enemy = game.FindWithTag("Enemy")) {
          auto* status = enemy->GetComponent<EStatus>();
          const int slot = static_cast<int>((frame / 90) % 3);
          std::function<void()>* skills[] = {&status->ESkill1, &status->ESkill2, &status->ESkill3};
          if (status->EAnimator) status->EAnimator->SetTrigger(triggers[slot]);
          if (*skills[slot]) (*skills[slot])();
        }
        state.ResumeTiming();
      }
      game.Step();
      renderer.Draw(error);
      const FrameRenderer::Stats stats = renderer.frame()->stats();
      if (stats.artBytes > peakBytes) {
        peakBytes = stats.artBytes;
        peakTextures = stats.artTextures;
      }
    }
  }
  state.counters["raster_peak_MiB"] = static_cast<double>(peakBytes) / (1 << 20);
  state.counters["rasters"] = static_cast<double>(peakTextures);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_SoftwareAreaBossFrame)
    ->DenseRange(15, 65, 10)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// range(0) texts that all show a new string every frame (counters, timers), over a Grassland
// backdrop. Counters: the 99th percentile frame, the text cache's peak in MiB of pixels and
// the growth of the whole process's resident memory over the run.
void BM_SoftwareTextChurn(benchmark::State& state) {
  Stress s;
  s.Hide("Effect");
  s.Hide("Shadow");
  SceneObject& canvas = s.game.CreateObject("ChurnCanvas");
  canvas.AddComponent<Canvas>().sortingOrder = 10;
  canvas.AddComponent<RectTransform>();
  std::vector<Text*> texts;
  for (int64_t i = 0; i < state.range(0); ++i) {
    SceneObject& o = canvas.AddChild("Counter" + std::to_string(i));
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {-560.f + 110.f * static_cast<float>(i % 11),
                           300.f - 30.f * static_cast<float>(i / 11 % 20)};
    rt.sizeDelta = {110, 30};
    auto& t = o.AddComponent<Text>();
    t.fontSize = 22;
    texts.push_back(&t);
  }
  std::string error;
  s.renderer.Draw(error);
  const long rssBefore = StatusKiB("VmRSS:");
  std::vector<double> ms;
  size_t peakText = 0;
  uint64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < texts.size(); ++i)
      texts[i]->text = std::to_string(frame * 7919 + i * 104729);
    s.renderer.Draw(error);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    peakText = std::max(peakText, s.renderer.frame()->stats().textBytes);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p99_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["text_peak_MiB"] = static_cast<double>(peakText) / (1 << 20);
  state.counters["rss_growth_MiB"] = static_cast<double>(StatusKiB("VmRSS:") - rssBefore) / 1024;
}
BENCHMARK(BM_SoftwareTextChurn)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);

}  // namespace
}  // namespace mikiri
