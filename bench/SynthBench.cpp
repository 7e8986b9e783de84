// Making every clip of the game from its recipe, as the sound device does when it opens.
#include <benchmark/benchmark.h>

#include "platform/Log.h"
#include "platform/SoundBank.h"
#include "platform/Synth.h"

namespace mikiri {
namespace {

void BM_MakeEveryClip(benchmark::State& state) {
  Log log;
  const SoundBank bank = LoadSoundBank(MIKIRI_ASSET_DIR, log);
  for (auto _ : state) {
    size_t samples = 0;
    for (const std::string& name : bank.Names()) {
      const Tune* tune = bank.TuneFor(name);
      samples += (tune ? Render(*tune, 44100) : Render(bank.RecipeFor(name), 44100)).size();
    }
    benchmark::DoNotOptimize(samples);
    state.counters["seconds of sound"] = static_cast<double>(samples) / 44100;
  }
}
BENCHMARK(BM_MakeEveryClip)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mikiri
