// The battle's cost: one step of the heaviest fight, and a whole battle against real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/BattleState.h"
#include "app/ScriptedPlayer.h"
#include "app/Session.h"
#include "battle/BOperation.h"
#include "data/PStatus.h"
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
// the player jumping whenever it can. Neither side may fall.
void BM_HeaviestBattleStep(benchmark::State& state) {
  BenchDir dir;
  Session s({dir.path, 1});
  s.log().SetSink([](LogLevel, std::string_view) {});
  Game& g = s.game();
  StartBattle(g, 65, 4, 0);
  g.Step();
  auto* director = Tagged<BOperation>(g, "BattleOperation");
  // Straight to the boss: the first monster leaves, the fifth appearance is the boss.
  g.Destroy(*director->AppearMonster);
  director->MAppearCount = 4;
  g.Step();
  director->MonsterAppear();
  g.Steps(2);
  auto* enemy = Tagged<EStatus>(g, "Enemy");
  auto* pc = Tagged<BPCondition>(g, "Player");
  auto* status = Tagged<PStatus>(g, "Player");
  if (!enemy || enemy->MonsterNum != 68 || !pc || !status) {
    state.SkipWithError("no kind 68 on the field");
    return;
  }
  enemy->ESPEED = 0;  // attacks come from the loop below, all three together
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
