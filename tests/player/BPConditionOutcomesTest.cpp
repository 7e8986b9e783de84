/*
 * Checks what the player's controller does at the turning points of a fight: a blow countered, a
 * fatal blow, a defeat rewarded, a skill taught. The tests set fields of a PlayerGame, whose
 * monster never acts by itself, then either let a placed claw reach the player through the step
 * loop or call the controller directly. Defeats go through PATKProcessing, which reads the
 * monster's health and settles the rewards within the call. Timed outcomes are read just before
 * and just after they fall due, at 60 steps a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "player/PlayerFixture.h"

namespace mikiri {
namespace {

using test::PlayerGame;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A monster hit on the player during the 0.05 s of a step: no damage, a full gauge, and the
// counter half a second later; the same hit a step after arrival hurts.
TEST(PlayerCounter, AHitDuringAStepIsCountered) {
  struct Case {
    const char* name;
    void (BPCondition::*step)();
    int stepsBeforeHit;  // steps run after the press before the claw appears
    bool countered;
  };
  const Case cases[] = {
      {"step back, hit at once", &BPCondition::PBackPosition, 0, true},
      {"step back, hit on the last frame", &BPCondition::PBackPosition, 2, true},
      {"step forward, hit at once", &BPCondition::PAdvansPosition, 0, true},
      {"hit a step after arrival", &BPCondition::PBackPosition, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerGame g;
    BPCondition& pc = *g.pc;
    // A marker value: the still monster's own Update is empty, so the 0 read later can only come
    // from the player's counter.
    g.enemy->EATKTime = 420;
    (pc.*c.step)();
    g.game.Steps(c.stepsBeforeHit);
    // Lowered after the step has been paid for, so that the full gauge below is the counter's
    // doing.
    pc.SetStamina(0.3f);
    g.Claw();
    g.game.Step();
    EXPECT_GT(g.clawHit->attackhash, 0);  // the claw counted once, whatever it did
    g.ClawAway();
    if (!c.countered) {
      EXPECT_FLOAT_EQ(g.status->NHP, 80);
      EXPECT_TRUE(pc.PAniDMOn);
      // Twice the 30 steps a counter waits, so an untouched monster proves that none was started.
      g.game.Steps(60);
      EXPECT_FLOAT_EQ(g.enemy->EHP, 1000);
      continue;
    }
    EXPECT_FLOAT_EQ(g.status->NHP, 100);
    EXPECT_FLOAT_EQ(pc.Stamina(), 1);
    EXPECT_FALSE(pc.PAniDMOn);
    ASSERT_TRUE(pc.pindivicible->isPlaying());
    // The strike comes 0.5 s after the hit, at the monster, with factor 1.5.
    g.game.Steps(28);
    // The step of the hit and these 28 make 29, one short of half a second, so the monster's
    // health and clock are still as they were.
    EXPECT_FLOAT_EQ(g.enemy->EHP, 1000);
    EXPECT_FLOAT_EQ(g.enemy->EATKTime, 420);
    // Now 31 steps have run and the slash is out, but its damage is read only after 30 more.
    g.game.Steps(2);
    EXPECT_TRUE(pc.LastATKOBj->activeSelf());
    EXPECT_EQ(pc.LastATKOBj->position(), kMonsterPoint);
    EXPECT_FLOAT_EQ(pc.BAniColliderScriptLastATK->magnification, 1.5f);
    EXPECT_FLOAT_EQ(g.enemy->EATKTime, 0);
    g.game.Steps(30);
    // The step changed the attack factor; the counter strikes with the new one, once.
    EXPECT_FLOAT_EQ(g.enemy->EHP, 1000 - g.status->SumATK * 1.5f);
    EXPECT_TRUE(pc.LastATKOBj->activeSelf());  // left shown
  }
}

TEST(PlayerCounter, CounterPlaysItsFlashAndSound) {
  PlayerGame g;
  // Drains the sounds played so far, so that only the counter's own are compared.
  g.audio.Take();
  g.pc->IndivicibleAudio();
  // One step past the half second, which takes in both the sound at the start and the one of the
  // delayed slash.
  g.game.Steps(31);
  std::string heard;
  for (const SoundPlay& p : g.audio.Take()) heard += p.source + " ";
  EXPECT_EQ(heard, "HighSpeed PaniLastATK ");
}

TEST(PlayerFall, TheFallStopsTheMonsterAndShowsGameOverThreeSecondsLater) {
  PlayerGame g;
  BPCondition& pc = *g.pc;
  // Less than the 20 points of one claw, so a single hit is fatal.
  g.status->NHP = 15;
  g.Claw();
  g.game.Step();
  EXPECT_TRUE(pc.PDead);
  EXPECT_FLOAT_EQ(g.enemy->ESPEED, 0);
  g.ClawAway();
  g.game.Step();
  EXPECT_EQ(g.PlayerAnimator()->state(), "PDeath");
  SceneObject* tx = g.director->StageClearTx;
  // With the two steps above this makes 180, the last moment at which the panel must still be
  // hidden.
  g.game.Steps(178);
  EXPECT_FALSE(tx->activeSelf());
  g.game.Steps(2);
  for (SceneObject* o : {g.director->BClearPanel, tx, g.director->TownMoveButton})
    EXPECT_TRUE(o->activeSelf()) << o->name;
  EXPECT_EQ(tx->GetComponent<Text>()->text, "GAME OVER");
  EXPECT_EQ(tx->GetComponent<Text>()->color, (Color{1, 0, 0, 1}));

  // Nothing is accepted any more, and a flinch's end does not raise him.
  pc.PATKPossible = pc.PMovePossible = true;
  // Both permissions are forced open, so that only the fall itself can be what refuses the
  // controls.
  const float stamina = pc.Stamina();
  for (void (BPCondition::*control)() :
       {&BPCondition::PATKButton, &BPCondition::PJump, &BPCondition::PAdvansPosition,
        &BPCondition::PBackPosition, &BPCondition::PGarde}) {
    (pc.*control)();
    EXPECT_TRUE(pc.PATKPossible && pc.PMovePossible);
  }
  EXPECT_FLOAT_EQ(g.X(), -14);
  EXPECT_FLOAT_EQ(pc.Stamina(), stamina);
  g.enemy->EHP = 0;
  pc.PATKProcessing();
  EXPECT_FALSE(g.enemy->EDeath);  // a defeat after the fall pays nothing
}

struct Defeat {
  const char* name;
  int32_t exp, eexp;
  int32_t gold, egold;
  float ehp;
  bool pays;
  int32_t expAfter, goldAfter;
};

TEST(PlayerDefeat, RewardsArePaidOnceAndSaturate) {
  const Defeat cases[] = {
      {"ordinary", 10, 3, 250, 40, -2, true, 13, 290},
      {"at exactly zero", 10, 3, 250, 40, 0, true, 13, 290},
      {"still standing", 10, 3, 250, 40, 0.5f, false, 10, 250},
      {"experience at the top", kMax - 5, 100, 250, 40, -1, true, kMax, 290},
      {"gold at the top", 10, 3, kMax - 1, 1000000, -1, true, 13, kMax},
      {"both already full", kMax, kMax, kMax, kMax, -1, true, kMax, kMax},
  };
  for (const Defeat& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambda edits the save before the scene loads, so the player's status starts out from
    // these values.
    PlayerGame g(c.exp, [&](SaveJson& s) { s.SaveDataClass.SaveDataValue[kGoldSlot] = c.gold; });
    BPCondition& pc = *g.pc;
    g.enemy->EHP = c.ehp;
    g.enemy->Eexp = c.eexp;
    g.enemy->EGold = c.egold;
    pc.PATKProcessing();
    // EDeath, set by the first call, is what must hold the second one back; without that the
    // ordinary row would end at 16 experience and 330 gold.
    pc.PATKProcessing();  // a later hit on the same enemy does nothing
    EXPECT_EQ(g.enemy->EDeath, c.pays);
    EXPECT_EQ(pc.PATKPossible, !c.pays);
    // Near the top the sum must clamp and not wrap: kMax - 5 plus 100 gives kMax.
    EXPECT_EQ(g.status->exp, c.expAfter);
    EXPECT_EQ(g.save->SaveDataClass.SaveDataValue[kGoldSlot], c.goldAfter);
    if (c.pays) {
      EXPECT_EQ(g.status->GDTx->text,
                std::to_string(c.goldAfter) + "\n" +
                    std::to_string(g.save->SaveDataClass.SaveDataValue[kDaiaSlot]));
    }
  }
}

TEST(PlayerDefeat, ALevelUpHealsTenAndRewritesTheTexts) {
  struct Case {
    int32_t exp, eexp;
    float nhp;
    // The stored level starts at 10 and the label shows it less 9, so 11 reads "Lv 2".
    int32_t lv;
    float hp, nhpAfter;
    const char* shown;
    // Null marks the row without a level-up; the check of the LVUP trigger relies on this too.
    const char* hpText;
  };
  const Case cases[] = {
      {10, 2, 5, 11, 110, 15, "Lv 2", "15 / 110"},
      {10, 5, 5, 12, 120, 15, "Lv 3", "15 / 120"},      // two levels, still 10 points
      {10, 2, 100, 11, 110, 110, "Lv 2", "110 / 110"},  // never above the maximum
      {10, 1, 5, 10, 100, 5, "Lv 1", nullptr},          // 11 is still level 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eexp);
    PlayerGame g(c.exp);
    g.status->NHP = c.nhp;
    g.enemy->EHP = 0;
    g.enemy->Eexp = c.eexp;
    g.pc->PATKProcessing();
    EXPECT_EQ(g.status->Lv, c.lv);
    EXPECT_FLOAT_EQ(g.status->HP, c.hp);
    EXPECT_FLOAT_EQ(g.status->NHP, c.nhpAfter);
    // Level 11 gives 11 * 0.5 + 5 = 10.5, and the maximum health in the table is ten times the
    // level.
    EXPECT_FLOAT_EQ(g.status->ATK, c.lv * 0.5f + 5);
    EXPECT_EQ(g.pc->LvTx->text, c.shown);
    EXPECT_EQ(g.PlayerAnimator()->IsTriggerSet("LVUP"), c.hpText != nullptr);
    if (c.hpText) {
      EXPECT_EQ(g.status->HpTx->text, c.hpText);
      EXPECT_FLOAT_EQ(g.pc->HPSlider->value, c.nhpAfter / c.hp);
    }
  }
}

TEST(PlayerDefeat, BossesTeachTheirSkills) {
  struct Case {
    const char* name;
    int32_t kind;
    int32_t grasslandBossSlot;  // the highest difficulty unlocked on stage 15
    int32_t rack;
    // Given to all six skills, so that a lesson written to the wrong one shows up as a difference.
    int32_t levelBefore;
    int32_t skill;  // taught SkillID, 0 for none
    int32_t skillGet;
    int32_t levelAfter;
  };
  // Rack 0 makes the lesson certain and Rack 100 rules it out, which keeps rows that depend on the
  // draw repeatable. The first clear of kind 8 ignores Rack.
  const Case cases[] = {
      {"Grassland boss, first clear: always, once", 8, 1, 0, 0, 26, 1, 1},
      {"Grassland boss, first clear, against Rack 100", 8, 1, 100, 3, 26, 1, 4},
      {"Grassland boss later, Rack 0", 8, 2, 0, 1, 26, 1, 2},
      {"Grassland boss later, Rack 100", 8, 2, 100, 1, 0, 0, 1},
      {"Volcano boss, Rack 0", 28, 1, 0, 0, 27, 2, 1},
      {"Snowyfield boss", 38, 1, 0, 0, 28, 3, 1},
      {"Desert boss", 48, 1, 0, 0, 29, 4, 1},
      {"Castle boss", 58, 1, 0, 0, 30, 5, 1},
      {"Darkness boss, past level 10", 68, 1, 0, 10, 31, 6, 11},
      {"Darkness boss, Rack 100", 68, 1, 100, 10, 0, 0, 10},
      {"a strong monster teaches nothing", 7, 1, 0, 0, 0, 0, 0},
      {"the tutorial's monster teaches nothing", -1, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerGame g(10, [&](SaveJson& s) {
      s.SaveDataClass.SaveDataValue[static_cast<size_t>(StageCapSlot(15))] = c.grasslandBossSlot;
      for (int id = 26; id <= 31; ++id) s.SaveDataClass.SaveSkillBuff[id] = c.levelBefore;
    });
    g.director->MonsterNum = c.kind;
    g.enemy->EHP = -1;
    g.enemy->Rack = c.rack;
    g.pc->PATKProcessing();
    EXPECT_EQ(g.pc->SkillGet, c.skillGet);
    EXPECT_EQ(g.pc->FirstSkillGet, c.kind == 8 && c.grasslandBossSlot == 1);
    EXPECT_EQ(g.PlayerAnimator()->IsTriggerSet("SkillUP"), c.skill != 0);
    for (int id = 26; id <= 31; ++id)
      EXPECT_EQ(g.save->SaveDataClass.SaveSkillBuff[id],
                id == c.skill ? c.levelAfter : c.levelBefore)
          << id;
  }
}

// Over many defeats a boss teaches with probability (100 - Rack) / 100.
TEST(PlayerDefeat, TheLessonDrawFollowsRack) {
  for (int32_t rack : {50, 90}) {
    PlayerGame g;
    // Kind 28 is used because kind 8 teaches without a draw while stage 15 is uncleared.
    g.director->MonsterNum = 28;
    g.enemy->Rack = rack;
    int taught = 0;
    const int defeats = 2000;
    for (int i = 0; i < defeats; ++i) {
      g.enemy->EHP = -1;
      // The death mark must be lifted along with the health, or PATKProcessing would treat the
      // monster as already paid for.
      g.enemy->EDeath = false;
      g.pc->SkillGet = 0;
      g.pc->PATKProcessing();
      taught += g.pc->SkillGet == 2;
    }
    const double expected = defeats * (100 - rack) / 100.0;
    // Rack 50 expects 1000 lessons, give or take about 126; Rack 90 expects 200, give or take
    // about 57. The square root slightly overstates the binomial deviation, so the margin is a
    // little over four deviations.
    EXPECT_NEAR(taught, expected, 4 * std::sqrt(expected)) << rack;
  }
}

}  // namespace
}  // namespace mikiri
