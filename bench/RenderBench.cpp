// Drawing one frame of the battle-like stress scene off screen with SDL's software renderer,
// whole and with parts of it hidden, to see where a software frame goes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "native/StressScene.h"
#include "platform/Game.h"
#include "platform/sdl/Screenshot.h"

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

}  // namespace
}  // namespace mikiri
