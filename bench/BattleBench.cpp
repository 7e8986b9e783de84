// The battle's cost: one step of the heaviest fight, and a whole battle against real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/BattleState.h"
#include "app/BotControls.h"
#include "app/ScriptedPlayer.h"
#include "app/Session.h"
#include "battle/BOperation.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "enemy/EStatus.h"
#include "player/BPCondition.h"

namespace mikiri {
namespace {

struct BenchDir {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("mikiri-bench-battle-" + std::to_string(::getpid())))
                         .string();
  ~BenchDir() { std::filesystem::remove_all(path); }
};

template <class T>
T* Tagged(Game& g, const char* tag) {
  SceneObject* o = g.FindWithTag(tag);
  return o ? o->GetComponent<T>() : nullptr;
}

// The Darkness boss (kind 68) on difficulty 4, all three attacks going at once every second,
// the player jumping whenever it can. The boss's talk is read as a player reads it, so time
// runs. The player is seasoned, so that no single blow fells him, and both sides' hit points
// are topped up every step. The figure must not depend on the number of steps timed: what
// the casts start ends while the battle goes on.
void BM_HeaviestBattleStep(benchmark::State& state) {
  BenchDir dir;
  Session s({dir.path, 1});
  s.log().SetSink([](LogLevel, std::string_view) {});
  Game& g = s.game();
  if (SceneObject* data = g.FindWithTag("data"))
    if (auto* save = data->GetComponent<SaveJson>())
      save->SaveDataClass.SaveDataValue[kExpSlot] = 1000000000;
  StartBattle(g, 65, 4, 0);
  g.Step();
  auto* director = Tagged<BOperation>(g, "BattleOperation");
  if (!director || !director->EStatusScript) {
    state.SkipWithError("no battle");
    return;
  }
  // Straight to the boss: the first monster goes as a defeated one does, and the fifth
  // appearance is the boss, with its talk.
  director->MAppearCount = 4;
  director->EStatusScript->EnemyDestroy();
  g.Step();
  BotControls hands(g, 0);
  for (int i = 0; i < 10 && hands.ReadTalk(); ++i) g.Step();
  Ref<EStatus> enemy = Tagged<EStatus>(g, "Enemy");
  Ref<BPCondition> pc = Tagged<BPCondition>(g, "Player");
  Ref<PStatus> status = Tagged<PStatus>(g, "Player");
  if (!enemy || enemy->MonsterNum != 68 || !pc || !status) {
    state.SkipWithError("no kind 68 on the field");
    return;
  }
  if (hands.Shown("BTalkingPanel") || g.time().timeScale() != 1) {
    state.SkipWithError("the boss's talk is still up");
    return;
  }
  enemy->ESPEED = 0;  // attacks come from the loop below, all three together
  const double startTime = g.time().time();
  const uint64_t startStep = g.time().step();
  int step = 0;
  for (auto _ : state) {
    if (step % 60 == 0) {
      enemy->ESkill1();
      enemy->ESkill2();
      enemy->ESkill3();
    }
    status->NHP = status->HP;
    enemy->EHP = 1e9f;
    pc->PJump();
    g.Step();
    ++step;
  }
  // Outside the timing: the battle went on the whole time.
  if (!enemy || !pc || pc->PDead || status->NHP <= 0) {
    state.SkipWithError("a side fell");
    return;
  }
  const double ran = g.time().time() - startTime;
  const uint64_t steps = g.time().step() - startStep;
  // Hit-stops pass no scaled time; anything near a full step's worth each step is running.
  if (steps != static_cast<uint64_t>(step) ||
      ran < 0.5 * static_cast<double>(steps) * Time::kStep) {
    state.SkipWithError("the battle's time stood still");
    return;
  }
  state.counters["game_s"] = ran;
  state.counters["routines"] = static_cast<double>(g.runningRoutines());
}
BENCHMARK(BM_HeaviestBattleStep)->Unit(benchmark::kMicrosecond);

// Stage 65 on difficulty 4 from set-up to the clear panel, with the scripted player.
void BM_WholeBattleStage65(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    BenchDir dir;
    Session s({dir.path, 7});
    s.log().SetSink([](LogLevel, std::string_view) {});
    StartBattle(s.game(), 65, 4, 0);
    ScriptedPlayer bot(s.game());
    const auto t0 = std::chrono::steady_clock::now();
    const std::string outcome = AutoPlay(s.game(), bot, 3600LL * 60);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gameSeconds += static_cast<double>(s.game().time().step()) / 60.0;
    if (outcome != "clear") state.SkipWithError(("the battle ended " + outcome).c_str());
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_realtime"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_WholeBattleStage65)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mikiri
