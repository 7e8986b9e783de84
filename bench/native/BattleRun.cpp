#include "native/BattleRun.h"

#include <cstdio>
#include <string>

#include "ProcStatus.h"
#include "app/BattleState.h"
#include "app/BotControls.h"
#include "app/ScriptedPlayer.h"
#include "app/Session.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "platform/Ref.h"
#include "platform/SoundBank.h"
#include "platform/Ui.h"

namespace mikiri {

namespace {

// A battle that has not ended in this many steps (20 minutes of play) is left for the next.
constexpr uint64_t kBattleStepsAtMost = 20 * 60 * 60;
// Steps spent on the map between two battles, and the most a way out of a battle may take
// (the curtain, an advert) before the run gives up on it and starts the next battle itself.
constexpr uint64_t kMapSteps = 90;
constexpr uint64_t kLeavingStepsAtMost = 20 * 60;

}  // namespace

std::vector<PlannedBattle> PlanBattles(int battles) {
  constexpr int kStages[] = {1, 2, 3, 5, 5};
  std::vector<PlannedBattle> plan;
  for (int i = 0; i < battles; ++i) {
    const int area = (i / 5) % 6 + 1;
    plan.push_back({10 * area + kStages[i % 5], i % 5 == 4});
  }
  return plan;
}

int RunBattles(const BattleRunOptions& run, NativeOptions window) {
  const std::vector<PlannedBattle> plan = PlanBattles(run.battles);
  // As the game's program does: the sound device first, then the session with its adverts.
  Log bootLog;
  const auto sound = MakeNativeAudio(bootLog, run.mute, LoadSoundBank(run.assetDir, bootLog));
  SessionOptions so{run.dataDir, run.seed, run.assetDir};
  so.audio = sound.get();
  so.ads = true;
  Session session(so);
  Game& game = session.game();
  auto* save = game.FindWithTag("data")->GetComponent<SaveJson>();
  save->SaveDataClass.SaveDataValue[kExpSlot] = run.exp;
  save->SaveDataClass.SaveDataValue[kHighestClearedSlot] = 65;

  ScriptedPlayer bot(game);
  bot.useSkills = true;
  BotControls hands(game, ScriptedPlayer::kBotPointer + 1);

  window.mute = run.mute;
  window.exitAfterFrames = 0;
  window.stepsPerFrame = 1;
  window.beforeStep = [&] {
    bot.Act();
    return true;
  };
  NativeLoop loop(game, window);
  if (!loop.Open()) return loop.Close();

  enum class Phase { Fighting, Leaving, OnMap };
  Phase phase = Phase::Fighting;
  size_t next = 0;  // the battle under way
  uint64_t since = 0;
  Ref<SceneObject> endPanel;  // the battle's end panel, gone once the next scene is built
  int clears = 0, falls = 0, timeouts = 0;
  const auto begin = [&](size_t i) {
    if (std::string why = StartBattle(game, plan[i].stage, run.difficulty, 0); !why.empty())
      std::fprintf(stderr, "battles: stage %d: %s\n", plan[i].stage, why.c_str());
    phase = Phase::Fighting;
    since = game.time().step();
    endPanel = nullptr;
  };
  const auto finished = [&](const char* how) {
    const PlannedBattle& b = plan[next];
    std::printf("battle %2zu stage %2d %-6s %-8s steps %6llu rss-kib %7ld peak-kib %7ld\n",
                next + 1, b.stage, b.again ? "again" : "map", how,
                static_cast<unsigned long long>(game.time().step() - since), StatusKiB("VmRSS:"),
                StatusKiB("VmHWM:"));
    std::fflush(stdout);
    ++next;
  };

  begin(0);
  bool open = true;
  while (open && next < plan.size()) {
    open = loop.Frame();
    const uint64_t spent = game.time().step() - since;
    if (hands.Shown("AdInterstitialCloseButton")) hands.Tap("AdInterstitialCloseButton");
    switch (phase) {
      case Phase::Fighting: {
        if (hands.Shown("BCPanel")) hands.Tap("BCPanelButton");  // a boss's skill learned
        SceneObject* panel = game.Find("BClearPanel", true);
        if (panel && panel->activeInHierarchy()) {
          SceneObject* text = game.Find("StateClearTx", true);
          auto* label = text ? text->GetComponent<Text>() : nullptr;
          const bool fell = label && label->text == "GAME OVER";
          (fell ? falls : clears) += 1;
          finished(fell ? "gameover" : "clear");
          endPanel = panel;
          phase = Phase::Leaving;
          since = game.time().step();
        } else if (spent > kBattleStepsAtMost) {
          ++timeouts;
          finished("timeout");
          if (next < plan.size()) begin(next);
        }
        break;
      }
      case Phase::Leaving:
        if (!endPanel) {  // the next scene is there
          if (game.sceneName() == "Map") {
            phase = Phase::OnMap;
            since = game.time().step();
          } else {
            phase = Phase::Fighting;
            since = game.time().step();
          }
        } else if (spent > kLeavingStepsAtMost) {
          begin(next);
        } else {
          hands.Tap(plan[next].again ? "CombatAgainButton" : "TownMoveButton");
        }
        break;
      case Phase::OnMap:
        if (spent >= kMapSteps) begin(next);
        break;
    }
  }
  const int status = loop.Close();
  std::printf("battles=%zu clears=%d gameovers=%d timeouts=%d\n", next, clears, falls, timeouts);
  std::printf("battles-peak-kib=%ld rss-kib=%ld\n", StatusKiB("VmHWM:"), StatusKiB("VmRSS:"));
  return status != 0 ? status : next < plan.size() ? 1 : 0;
}

}  // namespace mikiri
