// One step of a busy synthetic scene: 300 objects, 20 trigger areas, 50 running sequences.
#include <benchmark/benchmark.h>

#include "platform/Contacts.h"
#include "platform/Game.h"

namespace mikiri {
namespace {

// The load on each item: a trivial Update every step and, for those whose Loop is started, a
// sequence that sleeps and wakes.
class Spinner : public Behaviour {
 public:
  float angle = 0;
  void Update(float dt) override { angle += dt; }
  Routine Loop() {
    // Never returns, so the number of running sequences stays the same however many steps are
    // timed.
    for (;;) co_await Seconds(0.25f);
  }
};

void BM_StepSyntheticScene(benchmark::State& state) {
  Log log;
  RecordingAudio audio;
  Game game(1, Services{nullptr, &log, &audio, nullptr, nullptr}, ".");
  game.RegisterScene("Bench", [](Game& g) {
    // 30 groups of one root and nine items make the 300 objects; 270 of them carry a Spinner.
    for (int i = 0; i < 30; ++i) {
      SceneObject& root = g.CreateObject("group" + std::to_string(i));
      for (int j = 0; j < 9; ++j) {
        SceneObject& o = root.AddChild("item" + std::to_string(j));
        o.localPosition = {static_cast<float>(i % 6) * 3, static_cast<float>(j), 0};
        o.AddComponent<Spinner>();
      }
    }
    // A grid of 5 by 4, one unit apart; at 1.5 wide, neighbouring areas overlap.
    for (int i = 0; i < 20; ++i) {
      SceneObject& o = g.CreateObject("area" + std::to_string(i));
      o.localPosition = {static_cast<float>(i % 5), static_cast<float>(i / 5), 0};
      o.AddComponent<TriggerArea>().size = {1.5f, 1.5f};
    }
  });
  game.LoadSceneNow("Bench");
  int started = 0;
  game.ForEachObject([&](SceneObject& o) {
    if (auto* s = o.GetComponent<Spinner>(); s && started < 50) {
      s->StartRoutine(s->Loop());
      ++started;
    }
  });
  // One untimed step first, which keeps first-step work out of the figure.
  game.Step();
  for (auto _ : state) game.Step();
  state.counters["objects"] = 300;
}
BENCHMARK(BM_StepSyntheticScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mikiri
