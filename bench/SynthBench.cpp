// Making the game's clips from their recipes: all of them at once, and the first play of a
// tune or a sound, which makes its clip then.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Log.h"
#include "platform/SoundBank.h"
#include "platform/Synth.h"
#include "platform/sdl/SdlAudio.h"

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

// The first play of a clip on the sound device (SDL's dummy driver, 44.1 kHz stereo): the
// synthesis and the samples laid out for the device. A sound is made in the play; a tune on
// the device's own thread: "frame" times the play alone (what the game's frame pays),
// "made" the play until the tune is made and started. With no room for tunes kept, every
// play of a tune makes it again; a sound's clip is made again by a device of its own.
void BM_FirstPlay(benchmark::State& state, const char* clip, bool tune, bool made) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log log;
  log.SetSink([](LogLevel, std::string_view) {});
  RecordingAudio recording;
  Game game(1, Services{nullptr, &log, &recording}, MIKIRI_ASSET_DIR);
  auto& source = game.CreateObject("Source").AddComponent<AudioSource>();
  source.clip = clip;
  auto& other = game.CreateObject("Other").AddComponent<AudioSource>();
  other.clip = "Town";
  const SoundBank bank = LoadSoundBank(MIKIRI_ASSET_DIR, log);
  SdlAudio audio(log, true, bank, 0);
  if (!audio.isOpen()) {
    state.SkipWithError("no sound device");
    return;
  }
  for (auto _ : state) {
    if (tune) {
      audio.Play(source, false, false);
      if (made) audio.Collect(true);
      state.PauseTiming();
      audio.Collect(true);
      audio.Stop(source);
      audio.Play(other, false, false);  // lets the tune go
      audio.Collect(true);
      audio.Stop(other);
      state.ResumeTiming();
    } else {
      state.PauseTiming();
      auto fresh = std::make_unique<SdlAudio>(log, true, bank, 0);
      state.ResumeTiming();
      fresh->Play(source, true, false);
      state.PauseTiming();
      fresh.reset();
      state.ResumeTiming();
    }
  }
}
// The frame's share is tiny beside the paused work: a fixed count of iterations.
BENCHMARK_CAPTURE(BM_FirstPlay, NBattle_frame, "NBattle", true, false)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_FirstPlay, NBattle_made, "NBattle", true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPlay, Ending_frame, "Ending", true, false)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200);
BENCHMARK_CAPTURE(BM_FirstPlay, Ending_made, "Ending", true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPlay, Thunder, "Thunder", false, false)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mikiri
