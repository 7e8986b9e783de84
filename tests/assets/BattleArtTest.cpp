// Every battle of the game, played headless for a few seconds with its first monster and its
// boss: every picture its scene holds has a file, every sound it plays has its recipe or
// tune, and nothing is logged as missing.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/BattleState.h"
#include "app/Session.h"
#include "battle/BOperation.h"
#include "enemy/EStatus.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Log.h"
#include "platform/SoundBank.h"
#include "platform/Ui.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

std::vector<int> EveryBattle() {
  std::vector<int> stages = {9, -1, -2};
  for (int area = 1; area <= 6; ++area)
    for (int stage = 1; stage <= 5; ++stage) stages.push_back(area * 10 + stage);
  return stages;
}

struct HeadlessBattles {
  test::TempDir dir;
  Session session{SessionOptions{dir.str(), 14}};
  Game& game = session.game();
  std::vector<std::string> problems;

  HeadlessBattles() {
    session.log().SetSink([this](LogLevel level, std::string_view line) {
      if (level != LogLevel::Info) problems.emplace_back(line);
    });
  }

  // Asks for the file of every picture on every object of the scene, shown or not: the
  // resources log each one without art.
  void LookAtEveryPicture() {
    Resources& resources = game.resources();
    game.ForEachObject([&](SceneObject& o) {
      if (auto* sr = o.GetComponent<SpriteRenderer>()) resources.SpriteFile(sr->sprite);
      if (auto* image = o.GetComponent<Image>()) resources.SpriteFile(image->sprite);
    });
  }

  // The current monster's picture: every monster of the game wears one.
  Sprite MonsterPicture() {
    SceneObject* enemy = game.FindWithTag("Enemy");
    auto* sr = enemy ? enemy->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
    return sr ? sr->sprite : Sprite{};
  }

  // The monster fires each of its three attacks in turn, three quarters of a second apart.
  void EveryAttack() {
    SceneObject* enemy = game.FindWithTag("Enemy");
    if (!enemy) return;
    EStatus* status = enemy->GetComponent<EStatus>();
    status->ESPEED = 0;
    const char* triggers[] = {"EATK", "EATK2", "EATK3"};
    std::function<void()>* skills[] = {&status->ESkill1, &status->ESkill2, &status->ESkill3};
    for (int slot = 0; slot < 3; ++slot) {
      if (status->EAnimator) status->EAnimator->SetTrigger(triggers[slot]);
      if (*skills[slot]) (*skills[slot])();
      game.Steps(20);
      LookAtEveryPicture();
      game.Steps(25);
    }
  }
};

TEST(BattleArt, EveryBattleShowsOnlyPicturesThatHaveArtAndPlaysOnlySoundsThatHaveRecipes) {
  HeadlessBattles run;
  const SoundBank bank = LoadSoundBank(MIKIRI_ASSET_DIR, run.session.log());
  for (int stage : EveryBattle()) {
    SCOPED_TRACE(::testing::Message() << "stage " << stage);
    run.problems.clear();
    ASSERT_EQ(StartBattle(run.game, stage, 1, stage == -1 ? 1 : 0), "");
    run.game.SetTimeScale(1);  // past the tutorial's talk
    run.game.Steps(30);
    EXPECT_TRUE(run.MonsterPicture());
    run.LookAtEveryPicture();
    run.EveryAttack();

    // Straight to the fifth monster.
    auto* director = run.game.FindWithTag("BattleOperation")->GetComponent<BOperation>();
    if (director->MAppearCount <= 4) {
      director->MAppearCount = 4;
      director->EStatusScript->EnemyDestroy();
      run.game.Steps(2);
      run.game.SetTimeScale(1);  // past the last boss's talk
      run.game.Steps(30);
      EXPECT_TRUE(run.MonsterPicture());
      run.LookAtEveryPicture();
      run.EveryAttack();
    }
    std::set<std::string> unknown;
    for (const SoundPlay& play : run.session.audio().Take())
      if (!bank.Has(play.clip)) unknown.insert(play.clip);
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
    EXPECT_TRUE(run.problems.empty()) << ::testing::PrintToString(run.problems);
  }
}

}  // namespace
}  // namespace mikiri
