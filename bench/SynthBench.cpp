// Making every clip of the game from its recipe, as the sound device does when it opens.
#include <benchmark/benchmark.h>

#include "platform/sdl/Synth.h"

namespace mikiri {
namespace {

void BM_MakeEveryClip(benchmark::State& state) {
  for (auto _ : state) {
    size_t samples = 0;
    for (std::string_view name : KnownClips()) {
      const Tune* tune = TuneFor(name);
      samples += (tune ? Render(*tune, 44100) : Render(RecipeFor(name), 44100)).size();
    }
    benchmark::DoNotOptimize(samples);
    state.counters["seconds of sound"] = static_cast<double>(samples) / 44100;
  }
}
BENCHMARK(BM_MakeEveryClip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mikiri
