#include <gtest/gtest.h>

#include <string>

#include "battle/BattleFixture.h"
#include "enemy/BAniCollider.h"
#include "enemy/EStatus.h"
#include "platform/Contacts.h"
#include "player/BPCondition.h"
#include "scenes/PlayerObject.h"

namespace mikiri {
namespace {

// The real battle of stage 11, with a monster claw the test places on the player: the
// monster's own hit box class, its attack value and the real hit detection decide.
struct PlayerInBattle : test::BattleGame {
  SceneObject* claw = nullptr;
  BAniCollider* clawHit = nullptr;

  PlayerInBattle() {
    Start(11, 1);
    game().Step();
    claw = &game().CreateObject("Claw");
    claw->AddComponent<TriggerArea>().size = {1, 1};
    clawHit = &claw->AddComponent<BAniCollider>();
    claw->SetActive(false);
    game().AwakeSubtree(*claw);
    game().Step();
  }

  BPCondition& pc() { return *game().FindWithTag("Player")->GetComponent<BPCondition>(); }
  EStatus& enemy() { return *game().FindWithTag("Enemy")->GetComponent<EStatus>(); }
  float X() { return game().FindWithTag("Player")->position().x; }

  void Claw() {
    claw->SetPosition(game().FindWithTag("Player")->position() + kPlayerBodyOffset);
    clawHit->attackhash = 0;
    clawHit->magnification = 1;
    claw->SetActive(true);
  }
  void ClawAway() { claw->SetActive(false); }
  // The monster's clock held still, so that only the test's claw attacks.
  void HoldMonster() { enemy().ESPEED = 0; }
};

TEST(PlayerInBattle, TheCounterStoryThroughTheRealScene) {
  for (int late : {0, 1}) {
    SCOPED_TRACE(late ? "a step after arrival" : "during the step");
    PlayerInBattle b;
    b.HoldMonster();
    BPCondition& pc = b.pc();
    const float hp = b.status().NHP;
    const float ehp = b.enemy().EHP;
    const float eatk = b.enemy().EATK;
    b.enemy().EATKTime = 300;
    b.Tap("LeftButton");  // step back
    if (late) {
      b.game().Steps(4);
      ASSERT_FALSE(pc.PMoveInvincible);
    }
    pc.SetStamina(0.3f);
    b.Claw();
    b.game().Step();
    b.ClawAway();
    if (late) {
      EXPECT_FLOAT_EQ(b.status().NHP, hp - eatk);
      EXPECT_TRUE(pc.PAniDMOn);
      b.game().Steps(60);
      EXPECT_FLOAT_EQ(b.enemy().EHP, ehp);
      continue;
    }
    EXPECT_FLOAT_EQ(b.status().NHP, hp);
    EXPECT_FLOAT_EQ(pc.Stamina(), 1);
    b.game().Steps(30);
    EXPECT_FLOAT_EQ(b.enemy().EATKTime, 0);
    b.game().Steps(10);
    EXPECT_FLOAT_EQ(b.enemy().EHP,
                    ehp - b.status().SumATK * 1.5f * pc.BAniColliderScriptLastATK->SumSkillATUP);
    EXPECT_FLOAT_EQ(b.X(), -16);
  }
}

TEST(PlayerInBattle, TheFallShowsGameOver) {
  PlayerInBattle b;
  BPCondition& pc = b.pc();
  b.status().NHP = 0.5f;
  b.Claw();
  b.game().Step();
  b.ClawAway();
  EXPECT_TRUE(pc.PDead);
  EXPECT_FLOAT_EQ(b.enemy().ESPEED, 0);
  const float timer = b.enemy().EATKTime;
  b.game().Steps(179);
  EXPECT_FALSE(b.Shown("BClearPanel"));
  b.game().Steps(2);
  EXPECT_TRUE(b.Shown("BClearPanel"));
  EXPECT_TRUE(b.Shown("StateClearTx"));
  EXPECT_TRUE(b.Shown("TownMoveButton"));
  EXPECT_EQ(b.TextOf("StateClearTx"), "GAME OVER");
  EXPECT_FLOAT_EQ(b.enemy().EATKTime, timer);  // the monster's clock stood still
  // The controls do nothing now.
  const float x = b.X();
  for (const char* button : {"LeftButton", "RightButton", "UpButton", "ATKButton"}) {
    b.Tap(button);
    b.game().Steps(10);
  }
  EXPECT_FLOAT_EQ(b.X(), x);
}

TEST(PlayerInBattle, SwingsDefeatTheFirstMonsterAndPayItsRewards) {
  PlayerInBattle b;
  b.HoldMonster();
  BPCondition& pc = b.pc();
  const int32_t exp = b.status().exp;
  const int32_t gold = b.slots()[kGoldSlot];
  const int32_t eexp = b.enemy().Eexp;
  const int32_t egold = b.enemy().EGold;
  EStatus* first = &b.enemy();
  int swings = 0;
  while (!first->EDeath && swings < 200) {
    pc.SetStamina(1);
    b.Tap("ATKButton");
    b.game().Step();  // the swing lands at once
    if (first->EDeath) break;
    b.game().Steps(6);
    ++swings;
  }
  ASSERT_TRUE(first->EDeath);
  EXPECT_EQ(b.status().exp, exp + eexp);
  EXPECT_EQ(b.slots()[kGoldSlot], gold + egold);
  EXPECT_FALSE(pc.PATKPossible);
  EXPECT_LE(first->EHP, 0);
  // The next monster comes once the death has played, and the player may strike again.
  ASSERT_TRUE([&] {
    for (int i = 0; i < 600; ++i) {
      if (b.op().MAppearCount == 2) return true;
      b.game().Step();
    }
    return false;
  }());
  b.game().Step();
  EXPECT_TRUE(pc.PATKPossible);
  EXPECT_EQ(pc.EStatusScript, &b.enemy());
}

}  // namespace
}  // namespace mikiri
