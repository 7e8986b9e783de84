// Many battles back to back in one headless process, as a long-running player would have
// them: random stages, difficulties, tower floors and loadouts, played by the scripted player
// (skills too). Each battle is recorded as a replay in memory and written out only when an
// invariant breaks:
//   - the process crashes (a fatal signal): the battle under way, up to the step it crashed in;
//   - the player's or the monster's hit points go above their maximum;
//   - a monster's rewards are paid twice;
//   - a battle does not end within 30 minutes of game time;
//   - with --verify, a battle played again from its replay in a fresh game ends elsewhere.
// Every `--every` battles it prints a line: battles, clears, falls, broken, battles per second
// (overall and of the last lap), resident and peak memory, heap in use.
//
//   mikiri_soak [--battles 10000] [--seed 1] [--every 500] [--out DIR] [--stage S]
//               [--verify K]
//
// The exit status is 1 when anything broke (the replays are in --out), else 0.
#include <malloc.h>
#include <unistd.h>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "ProcStatus.h"
#include "app/BattleState.h"
#include "app/Replay.h"
#include "app/ScriptedPlayer.h"
#include "app/Session.h"
#include "battle/BOperation.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "data/Skills.h"
#include "enemy/EStatus.h"
#include "platform/Ref.h"
#include "player/BPCondition.h"

namespace {

using namespace mikiri;

constexpr int64_t kBattleStepsAtMost = 30 * 60 * 60;  // 30 minutes of game time

template <class T>
T* Tagged(Game& game, const char* tag) {
  SceneObject* o = game.FindWithTag(tag);
  return o ? o->GetComponent<T>() : nullptr;
}

// A battle the map could start, with a loadout the loadout editor could set, and a player
// strong enough to win some of them.
struct Choice {
  ReplayStart start;
  int32_t exp = 10;
  int32_t progress = 9;
};

Choice Choose(std::mt19937_64& rng, int onlyStage) {
  const auto pick = [&](int m, int n) {  // m to n, both ends
    return std::uniform_int_distribution<int>(m, n)(rng);
  };
  Choice c;
  c.start.battle = true;
  c.start.difficulty = pick(1, 4);
  const int kind = pick(0, 99);
  if (onlyStage != 0) {
    c.start.stage = onlyStage;
  } else if (kind < 4) {
    c.start.stage = 9;  // the tutorial
  } else if (kind < 7) {
    c.start.stage = -2;  // the title's demonstration
  } else if (kind < 27) {
    c.start.stage = -1;
  } else {
    c.start.stage = 10 * pick(1, 6) + pick(1, 5);
  }
  // Levels from 10 (a new game) to 90: experience of 1.25 to that power. A tower floor within
  // reach of the level, as a player climbs: beyond it a battle outlasts any patience.
  const int level = pick(10, 90);
  c.exp = static_cast<int32_t>(std::min(2.0e9, std::pow(1.25, level)));
  if (c.start.stage == -1) c.start.floor = pick(1, std::max(1, 2 * (level - 10)));
  c.progress = std::max(9, c.start.stage > 10 ? c.start.stage + pick(-10, 10) : pick(9, 65));
  return c;
}

// What the map and the loadout editor would have written before the battle.
void Prepare(SaveJson& save, const Choice& c, std::mt19937_64& rng) {
  auto& v = save.SaveDataClass.SaveDataValue;
  auto& levels = save.SaveDataClass.SaveSkillBuff;
  const auto pick = [&](int m, int n) { return std::uniform_int_distribution<int>(m, n)(rng); };
  std::vector<int32_t> skills, buffs;
  for (const SkillData& s : SkillCatalogue()) {
    if (s.SkillID == 0) continue;
    if (IsSkillType(s.SkillType)) skills.push_back(s.SkillID);
    if (IsBuffType(s.SkillType)) buffs.push_back(s.SkillID);
  }
  for (size_t id = 1; id < levels.size(); ++id) levels[id] = pick(0, 10);
  std::shuffle(skills.begin(), skills.end(), rng);
  for (size_t i = 0; i < kSkillSlotCount && i < skills.size(); ++i) {
    v[kFirstSkillSlot + i] = skills[i];
    if (levels[static_cast<size_t>(skills[i])] == 0) levels[static_cast<size_t>(skills[i])] = 1;
  }
  for (size_t i = 0; i < kPanelSlotCount && !buffs.empty(); ++i) {
    const int32_t b = buffs[static_cast<size_t>(pick(0, static_cast<int>(buffs.size()) - 1))];
    v[kFirstPanelSlot + i] = b;
    if (levels[static_cast<size_t>(b)] == 0) levels[static_cast<size_t>(b)] = 1;
  }
  v[kExpSlot] = c.exp;
  v[kHighestClearedSlot] = std::min(c.progress, 65);
  for (size_t slot = kFirstStageCapSlot; slot <= kLastStageCapSlot; ++slot) v[slot] = pick(1, 5);
  save.SaveDataClassVer1.InfTower1[kTowerRecordSlot] = pick(0, 300);
}

// Watches one battle step by step for what must never happen.
class Invariants {
 public:
  explicit Invariants(Game& game) : game_(game) {}

  // Empty while all is well, else what broke.
  std::string Check() {
    if (!player_) {
      player_ = Tagged<BPCondition>(game_, "Player");
      status_ = player_ ? player_->object().GetComponent<PStatus>() : nullptr;
      director_ = Tagged<BOperation>(game_, "BattleOperation");
      save_ = Tagged<SaveJson>(game_, "data");
      if (status_) lastExp_ = status_->exp;
      if (save_) lastGold_ = save_->SaveDataClass.SaveDataValue[kGoldSlot];
    }
    if (!player_ || !status_ || !director_ || !save_) return {};
    if (status_->NHP > status_->HP)
      return fmt::format("the player's hit points {} are above their maximum {}", status_->NHP,
                         status_->HP);
    EStatus* enemy = player_->EStatusScript;
    const int appearance = director_->MAppearCount;
    if (enemy) {
      auto [it, fresh] = enemyMax_.try_emplace(appearance, enemy->EHP);
      if (!fresh && enemy->EHP > it->second + 1e-3f)
        return fmt::format("monster {} (kind {}) has {} hit points, above its {} at the start",
                           appearance, enemy->MonsterNum, enemy->EHP, it->second);
    }
    const int32_t exp = status_->exp;
    const int32_t gold = save_->SaveDataClass.SaveDataValue[kGoldSlot];
    const bool paid = exp > lastExp_ || gold > lastGold_;
    std::string broke;
    if (paid) {
      if (!paidFor_.insert(appearance).second)
        broke =
            fmt::format("monster {} paid its rewards twice (experience {} to {}, gold {} to {})",
                        appearance, lastExp_, exp, lastGold_, gold);
      else if (enemy && enemy->Eexp > 0 && exp - lastExp_ > enemy->Eexp && exp < INT32_MAX)
        broke = fmt::format("monster {} paid {} experience at once, more than its {}", appearance,
                            exp - lastExp_, enemy->Eexp);
    }
    lastExp_ = exp;
    lastGold_ = gold;
    return broke;
  }

 private:
  Game& game_;
  Ref<BPCondition> player_;
  Ref<PStatus> status_;
  Ref<BOperation> director_;
  Ref<SaveJson> save_;
  int32_t lastExp_ = 0, lastGold_ = 0;
  std::map<int, float> enemyMax_;
  std::set<int> paidFor_;
};

struct Totals {
  int battles = 0, clears = 0, falls = 0, broken = 0, verified = 0;
  int64_t steps = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int battles = 10000;
  uint64_t seed = 1;
  int every = 500;
  int onlyStage = 0;
  int verify = 0;
  std::string out = "soak-replays";
  CLI::App app{"Battles back to back, replays of those that break an invariant", "mikiri_soak"};
  app.add_option("--battles", battles, "How many (default 10000)")->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "Seed of the choices and of the battles (default 1)");
  app.add_option("--every", every, "Print a line every this many battles (default 500)")
      ->check(CLI::PositiveNumber);
  app.add_option("--out", out, "Where the replays of broken battles go (default soak-replays)");
  app.add_option("--stage", onlyStage, "Only this stage (default: any)");
  app.add_option("--verify", verify,
                 "Play every K-th battle again from its replay in a fresh game and compare");
  CLI11_PARSE(app, argc, argv);
  if (onlyStage != 0 && !IsBattleStage(onlyStage)) {
    std::fprintf(stderr, "mikiri_soak: no battle %d\n", onlyStage);
    return 2;
  }
  std::filesystem::create_directories(out);
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("mikiri-soak-" + std::to_string(::getpid())))
          .string();
  InstallReplayCrashHandler();
  Totals t;
  {
    Session s({dir, seed});
    s.log().SetSink([](LogLevel, std::string_view) {});
    Game& game = s.game();
    ScriptedPlayer bot(game);
    bot.useSkills = true;
    std::mt19937_64 rng(seed);
    SaveJson* save = Tagged<SaveJson>(game, "data");
    if (!save) {
      std::fprintf(stderr, "mikiri_soak: the title has no save store\n");
      return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    auto lap = t0;
    std::printf(
        "battles  clears  falls  broken  battles/s  lap/s  game_h  rss_kib  peak_kib  heap_kib\n");
    for (int b = 1; b <= battles; ++b) {
      const Choice c = Choose(rng, onlyStage);
      Prepare(*save, c, rng);
      const uint64_t battleSeed = rng();
      const std::string name = fmt::format("{}/battle-{:05}", out, b);
      auto sink = std::make_unique<MemoryReplaySink>(name + "-crash.replay");
      MemoryReplaySink& memory = *sink;
      ReplayRecorder recorder(game, CaptureReplayHeader(game, battleSeed, c.start),
                              std::move(sink));
      ReplayRecorder::SaveOnCrash(&recorder);
      if (std::string why = BeginPlay(game, battleSeed, c.start); !why.empty()) {
        std::fprintf(stderr, "mikiri_soak: battle %d: %s\n", b, why.c_str());
        return 1;
      }
      Invariants invariants(game);
      std::string broke;
      const std::string how = AutoPlay(game, bot, kBattleStepsAtMost, [&] {
        broke = invariants.Check();
        return broke.empty();
      });
      if (how == "running")
        broke = fmt::format("the battle did not end in {} minutes", kBattleStepsAtMost / 3600);
      t.steps += static_cast<int64_t>(recorder.steps());
      const std::string digest = ReplayDigest(s.driver(), recorder.steps());
      recorder.Stop(broke);
      ++t.battles;
      t.clears += how == "clear";
      t.falls += how == "gameover";
      if (broke.empty() && verify > 0 && b % verify == 0) {
        // The same battle again in a game of its own, from nothing but its replay.
        ++t.verified;
        const ReplayRead read = ParseReplay(memory.text());
        const std::string again = dir + "-verify";
        std::filesystem::remove_all(again);
        std::string played = read.error;
        if (read.ok() && WriteReplaySaves(again, read.replay.header).empty()) {
          Session fresh({again, read.replay.header.seed});
          fresh.log().SetSink([](LogLevel, std::string_view) {});
          if (BeginReplay(fresh.game(), read.replay.header).empty()) {
            ReplayPlayer player(fresh.game(), read.replay);
            player.PlayToEnd();
            played = ReplayDigest(fresh.driver(), player.played());
          }
        }
        std::filesystem::remove_all(again);
        if (played != digest)
          broke = fmt::format("its replay ends in {}, the battle ended in {}", played, digest);
      }
      if (!broke.empty()) {
        ++t.broken;
        std::ofstream(name + ".replay", std::ios::binary) << memory.text();
        std::printf("battle %d (stage %d, difficulty %d, floor %d) broke: %s; replay %s.replay\n",
                    b, c.start.stage, c.start.difficulty, c.start.floor, broke.c_str(),
                    name.c_str());
      }
      ReplayRecorder::SaveOnCrash(nullptr);
      // Now and then leave by the clear panel's "fight again", as a player would, before the
      // next battle is chosen.
      if (b % 3 == 0) {
        s.driver().Handle({{"cmd", "tap"}, {"name", "CombatAgainButton"}});
        game.Steps(2);
      }
      if (b % every == 0 || b == battles) {
        const auto now = std::chrono::steady_clock::now();
        const double secs = std::chrono::duration<double>(now - t0).count();
        const double lapSecs = std::chrono::duration<double>(now - lap).count();
        const int lapBattles = b % every == 0 ? every : b % every;
        lap = now;
        std::printf("%7d  %6d  %5d  %6d  %9.1f  %5.1f  %6.1f  %7ld  %8ld  %8zu\n", b, t.clears,
                    t.falls, t.broken, b / secs, lapBattles / lapSecs,
                    static_cast<double>(t.steps) / 216000.0, StatusKiB("VmRSS:"),
                    StatusKiB("VmHWM:"), mallinfo2().uordblks / 1024);
        std::fflush(stdout);
      }
    }
  }
  std::filesystem::remove_all(dir);
  if (t.verified > 0) std::printf("verified %d battles against their replays\n", t.verified);
  return t.broken > 0 ? 1 : 0;
}
