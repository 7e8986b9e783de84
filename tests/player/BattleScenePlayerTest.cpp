#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/BattleFixture.h"
#include "data/SaveSlots.h"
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

// A step lasts three frames, and so does its counter: a claw that lands on the press frame
// or either of the next two is countered; on the frame after arrival it wounds.
TEST(PlayerInBattle, TheCounterWindowIsTheThreeFramesOfTheStep) {
  for (const char* button : {"LeftButton", "RightButton"}) {
    for (int frame = 0; frame <= 3; ++frame) {
      SCOPED_TRACE(::testing::Message()
                   << button << ", claw " << frame << " frames after the press");
      PlayerInBattle b;
      b.HoldMonster();
      BPCondition& pc = b.pc();
      const float from = b.X();
      const float hp = b.status().NHP;
      b.Tap(button);
      b.game().Steps(frame);
      b.Claw();
      b.game().Step();
      b.ClawAway();
      const bool countered = frame < 3;
      EXPECT_EQ(b.status().NHP < hp, !countered);
      EXPECT_EQ(pc.IsRunning("IndibicibleATK"), countered);
      b.game().Steps(3);
      EXPECT_FALSE(pc.PMoveInvincible);
      EXPECT_FLOAT_EQ(std::abs(b.X() - from), 2);
    }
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

// Whatever the moment of the strikes, from the very step a monster arrives to the middle of
// its death, each monster pays its experience and gold once and stays down. A player strong
// enough to fell each one with a slash strikes a set number of steps after each arrival and
// again every seven steps while it dies.
TEST(PlayerInBattle, EachMonsterPaysOnceAndNeverRisesWhateverTheStrikeTiming) {
  struct Case {
    const char* name;
    int stage, floor;
  };
  for (const Case& c : {Case{"tower floor 1", -1, 1}, Case{"first clear of stage 15", 15, -1}}) {
    for (int delay : {0, 1, 2, 5}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", strike " << delay << " steps in");
      test::BattleGame b;
      ASSERT_EQ(b.slots()[static_cast<size_t>(StageCapSlot(15))],
                1);  // the Grassland boss stage never cleared
      b.Start(c.stage, 1, c.floor);
      BPCondition& pc = *b.game().FindWithTag("Player")->GetComponent<BPCondition>();
      EStatus* seen = nullptr;  // compared, never read once gone
      int arrivedAt = 0, monsters = 0, pays = 0;
      int32_t eexp = 0, egold = 0;
      bool down = false, rose = false;
      for (int step = 0; step < 60 * 60 && !b.Shown("BCPanel") && !b.Shown("BClearPanel"); ++step) {
        SceneObject* enemyObject = b.game().FindWithTag("Enemy");
        EStatus* enemy = enemyObject ? enemyObject->GetComponent<EStatus>() : nullptr;
        if (enemy && enemy != seen) {
          if (seen) {
            EXPECT_EQ(pays, 1) << "monster " << monsters;
          }
          seen = enemy;
          arrivedAt = step;
          ++monsters;
          pays = 0;
          down = rose = false;
          eexp = enemy->Eexp;
          egold = enemy->EGold;
          enemy->ESPEED = 0;  // only the player strikes
        }
        const int since = step - arrivedAt;
        if (enemy && (since == delay || (since > delay && (since - delay) % 7 == 0))) {
          b.status().ATK = b.status().SumATK = 1e5f;
          pc.SetStamina(1);
          b.Tap("ATKButton");
        }
        const int32_t exp = b.status().exp, gold = b.slots()[kGoldSlot];
        b.game().Step();
        if (b.status().exp != exp || b.slots()[kGoldSlot] != gold) {
          ++pays;
          EXPECT_EQ(b.status().exp - exp, eexp);
          EXPECT_EQ(b.slots()[kGoldSlot] - gold, egold);
        }
        SceneObject* still = b.game().FindWithTag("Enemy");
        if (enemy && still && still->GetComponent<EStatus>() == enemy) {
          if (enemy->EHP <= 0) down = true;
          if (down && !enemy->EDeath && !rose) {
            rose = true;
            ADD_FAILURE() << "monster " << monsters << " rose " << since << " steps in";
          }
        }
      }
      EXPECT_EQ(pays, 1) << "monster " << monsters;
      EXPECT_EQ(monsters, 5);
      EXPECT_FALSE(pc.PDead);
      if (c.stage == 15) {
        EXPECT_EQ(b.save().SaveDataClass.SaveSkillBuff[26], 1);
      }
    }
  }
}

}  // namespace
}  // namespace mikiri
