#include "enemy/EStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "enemy/EnemyFixture.h"
#include "platform/Animator.h"

namespace mikiri::test {
namespace {

using Plays = std::vector<std::pair<std::string, int>>;  // source, steps after the attack

// Runs one attack of a slot and lists the sounds it plays.
Plays SoundsOf(int kind, int slot, int steps) {
  EnemyGame g(kind);
  g.enemy->ESPEED = 0;
  g.enemy->StopRoutine("MovieSkill");
  g.audio.Take();
  const uint64_t start = g.game.time().step();
  const std::function<void()> attack[] = {g.enemy->ESkill1, g.enemy->ESkill2, g.enemy->ESkill3};
  attack[slot - 1]();
  g.game.Steps(steps);
  Plays plays;
  for (const SoundPlay& p : g.audio.Take())
    plays.emplace_back(p.source, static_cast<int>(p.step - start) + 1);  // on the n-th step
  return plays;
}

TEST(EStatusTest, SoundSchedules) {
  struct Case {
    int kind, slot;
    Plays expected;
  };
  // An ordinary attack plays its effect 0.2 s (12 steps) after it starts, and its sounds
  // count from there; a boss special plays at once.
  const Case cases[] = {
      {0, 1, {{"UltraSonic", 24}}},
      {2, 2, {{"SlashHeavy", 24}, {"SlashHeavy", 36}}},
      {5, 3, {{"Explosion", 60}}},  // and silenced 0.3 s later
      {21, 2, {{"Fire", 13}}},      // FireBallAudio: the frame after the effect
      {20, 1, {{"Zizizi", 12}, {"Fire", 42}}},
      {7,
       3,
       {{"Trumpet", 24},
        {"Flash", 132},
        {"Flash", 144},
        {"Flash", 180},
        {"Flash", 192},
        {"Flash", 234},
        {"Flash", 246}}},
      {28, 3, {{"Fire", 12}, {"Explosion", 60}, {"Fire", 144}, {"Explosion", 192}}},
      {68, 2, {{"UltraSonic", 12}, {"Gather", 24}, {"Gather", 48}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " slot " + std::to_string(c.slot));
    EXPECT_EQ(SoundsOf(c.kind, c.slot, 300), c.expected);
  }
}

TEST(EStatusTest, AnchorRingsElevenTimes) {
  const Plays plays = SoundsOf(37, 3, 200);
  ASSERT_EQ(plays.size(), 12u);
  EXPECT_EQ(plays[0], (std::pair<std::string, int>{"Trumpet", 12}));
  for (int i = 1; i <= 11; ++i)
    EXPECT_EQ(plays[i], (std::pair<std::string, int>{"Jumpatk", 12 + 30 + 12 * (i - 1)}));
}

TEST(EStatusTest, EnemyStartWiresTheRosterAndItsScaling) {
  // Kind 68 on difficulty 4: stats scaled, three effects, the stage background bound.
  EnemyGame g(68, [](SaveJson& s) { s.SaveDataClass.SaveDataValue[kDifficultySlot] = 4; });
  EXPECT_FLOAT_EQ(g.enemy->EHP, 2040);
  EXPECT_FLOAT_EQ(g.enemy->EATK, 76 * 1.5f);
  EXPECT_FLOAT_EQ(g.enemy->ESPEED, 2.0f);
  EXPECT_EQ(g.enemy->Eexp, 25000);
  EXPECT_EQ(g.enemy->EGold, 180);
  EXPECT_EQ(g.enemy->Rack, 80);
  EXPECT_EQ(g.enemy->ESkill1Obj->name, "DarkBall");
  EXPECT_EQ(g.enemy->ESkill2Obj->name, "BlackHoll");
  EXPECT_EQ(g.enemy->ESkill3Obj->name, "Kensi");
  EXPECT_EQ(g.enemy->BackgroundSpriteRenderer, g.background);
  EXPECT_NE(g.enemy->UltraSonic, nullptr);
  EXPECT_NE(g.enemy->Chargeatk, nullptr);
  EXPECT_EQ(g.enemy->Chargeatk->object().name, "ChargeATK");
  EXPECT_EQ(g.pc->EStatusScript, g.enemy);
  EXPECT_TRUE(g.pc->PATKPossible);

  // The tower floor replaces the stats but keeps the difficulty's learning threshold.
  EnemyGame tower(3, [](SaveJson& s) {
    s.SaveDataClass.SaveDataValue[kStageSelectorSlot] = -1;
    s.SaveDataClass.SaveDataValue[kDifficultySlot] = 4;
    s.SaveDataClassVer1.InfTower1[kTowerFloorSlot] = 3;
    s.MovieExpUp = 2;
  });
  EXPECT_FLOAT_EQ(tower.enemy->EHP, 260);
  EXPECT_EQ(tower.enemy->Eexp, 14880);
  EXPECT_EQ(tower.enemy->Rack, 80);

  // A kind listed with one loader twice has two instances, each armed by its own slot.
  EnemyGame twice(3);
  ASSERT_NE(twice.enemy->ESkill1Obj, twice.enemy->ESkill3Obj);
  EXPECT_EQ(twice.enemy->ESkill1Obj->name, twice.enemy->ESkill3Obj->name);
  twice.enemy->ES1BAniColliderScript->attackhash = 1;
  twice.enemy->ES3BAniColliderScript->attackhash = 1;
  twice.enemy->ESPEED = 0;
  twice.enemy->ESkill3();
  EXPECT_EQ(twice.enemy->ES3BAniColliderScript->attackhash, 0);
  EXPECT_EQ(twice.enemy->ES1BAniColliderScript->attackhash, 1);

  // A kind outside the roster loads nothing and stays harmless.
  EnemyGame unknown(12);
  EXPECT_EQ(unknown.enemy->ESkill1Obj, nullptr);
  EXPECT_EQ(unknown.enemy->ESPEED, 0);
  unknown.game.Steps(60);
}

TEST(EStatusTest, TheClockFiresEveryTenSecondsOverESPEED) {
  EnemyGame g(0);  // ESPEED 2
  g.status->HP = g.status->NHP = 100000;
  std::vector<uint64_t> fired;
  float last = 0;
  for (int i = 0; i < 60 * 16; ++i) {
    g.game.Step();
    if (g.enemy->EATKTime < last) fired.push_back(g.game.time().step());
    last = g.enemy->EATKTime;
  }
  ASSERT_GE(fired.size(), 3u);
  EXPECT_EQ(fired[1] - fired[0], 301u);  // 5 s, rounded up to the frame after 600
  EXPECT_EQ(fired[2] - fired[1], 301u);

  // Time scale 0 stands it still.
  const float at = g.enemy->EATKTime;
  g.game.SetTimeScale(0);
  g.game.Steps(120);
  EXPECT_EQ(g.enemy->EATKTime, at);
}

TEST(EStatusTest, TheDemonstrationAttacksOnlyByScript) {
  EnemyGame g(19);
  g.status->HP = g.status->NHP = 100000;
  EXPECT_EQ(g.enemy->ESPEED, 0);
  std::vector<int> plays[3];
  ParticleEffect* fx[] = {g.enemy->ES1Particle, g.enemy->ES2Particle, g.enemy->ES3Particle};
  bool was[3] = {};
  for (int i = 1; i <= 60 * 25; ++i) {
    g.game.Step();
    for (int s = 0; s < 3; ++s) {
      if (fx[s]->isEmitting() && !was[s]) plays[s].push_back(i + 1);  // the fixture's step too
      was[s] = fx[s]->isEmitting();
    }
  }
  // 3, 8, 12 and 17 s after the set-up, each 0.2 s before its effect plays.
  EXPECT_EQ(plays[1], (std::vector<int>{192, 1032}));
  EXPECT_EQ(plays[2], (std::vector<int>{492}));
  EXPECT_EQ(plays[0], (std::vector<int>{732}));
}

TEST(EStatusTest, DeathRemovesEffectsAndTheMonster) {
  EnemyGame g(0);
  g.game.SetTimeScale(1);
  g.enemy->ESkill1();  // its effect is due 0.2 s later
  g.enemy->EDeath = true;
  g.enemy->EnemyDeath();
  EXPECT_EQ(g.enemy->ESPEED, 0);
  EXPECT_EQ(g.enemy->EATKTime, 0);
  g.game.Steps(30);  // the effect's turn passes: nothing is left to play
  EXPECT_EQ(g.game.Find("Ultrasonic", true), nullptr);
  EXPECT_EQ(g.game.Find("SonicBoom", true), nullptr);
  SceneObject& box = g.game.CreateObject("Box");
  box.tag = "EffectBox";
  g.StepUntil([&] { return g.game.Find("Doragon", true) == nullptr; }, 120);
  EXPECT_EQ(g.game.Find("Doragon", true), nullptr);  // the death animation removed it
  EXPECT_EQ(g.game.Find("Box", true), nullptr);
  EXPECT_EQ(g.game.FindWithTag("Enemy"), nullptr);
}

TEST(EStatusTest, ADefeatedDemonstrationMonsterDiesOutAndGoes) {
  // Its scripted attacks come on steps 180, 480, 720 and 1020 after the set-up; each death
  // below falls less than the death animation's second before one of them.
  struct Case {
    const char* what;
    int deathStep;
    const char* strayTrigger;  // set on its body while it dies, or none
  };
  const Case cases[] = {
      {"before the first attack", 150, nullptr},
      {"before the second attack", 460, nullptr},
      {"before the third attack", 700, nullptr},
      {"before the last attack", 1000, nullptr},
      {"an attack pose asked for during the death", 40, "EATK2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyGame g(19);
    g.status->HP = g.status->NHP = 100000;
    auto* anim = g.monster->GetComponent<Animator>();
    g.game.Steps(c.deathStep - 1);
    g.enemy->EDeath = true;
    g.enemy->EnemyDeath();
    g.game.Step();
    ASSERT_EQ(anim->state(), "Death");
    if (c.strayTrigger) anim->SetTrigger(c.strayTrigger);
    bool leftDeath = false;
    const bool gone = g.StepUntil(
        [&] {
          if (g.game.Find("Doragon", true) == nullptr) return true;
          leftDeath = leftDeath || anim->state() != "Death";
          return false;
        },
        90);
    EXPECT_FALSE(leftDeath);
    EXPECT_TRUE(gone);  // the end of the death animation removed it
  }
}

TEST(EStatusTest, BossSpecialsDarkenTheStageAndRestoreIt) {
  struct Case {
    int kind;
    int restoreSteps;
  };
  for (Case c :
       {Case{8, 252}, Case{28, 270}, Case{38, 420}, Case{48, 150}, Case{58, 240}, Case{68, 60}}) {
    SCOPED_TRACE(c.kind);
    EnemyGame g(c.kind);
    g.enemy->ESPEED = 0;
    g.status->HP = g.status->NHP = 100000;
    g.enemy->ESkill3();
    EXPECT_NEAR(g.background->color.r, 30 / 255.0f, 1e-6f);
    EXPECT_NEAR(g.background->color.a, 149 / 255.0f, 1e-6f);
    g.game.Steps(c.restoreSteps - 1);
    EXPECT_NEAR(g.background->color.r, 30 / 255.0f, 1e-6f);
    g.game.Step();
    EXPECT_EQ(g.background->color.r, 1.0f);
    EXPECT_NEAR(g.background->color.a, 149 / 255.0f, 1e-6f);
  }
}

TEST(EStatusTest, RandomPlacementOfTheFloorSpecials) {
  // Over many draws the Grassland boss's tornado lands on each panel and on the player.
  int onPanel[3] = {};
  for (uint64_t seed = 0; seed < 40; ++seed) {
    EnemyGame g(8);
    g.game.random().Seed(seed);
    g.GoTo(kBPanelX + 0.0f);
    g.enemy->ESPEED = 0;
    g.enemy->ESkill3();
    const Vec3 at = g.enemy->ESkill3Obj->position();
    EXPECT_FLOAT_EQ(at.y, -1.2f);
    for (int i = 0; i < 3; ++i)
      if (std::fabs(at.x - (-12.0f - 2.0f * static_cast<float>(i))) < 1e-4f) ++onPanel[i];
  }
  for (int n : onPanel) EXPECT_GT(n, 0);
}

}  // namespace
}  // namespace mikiri::test
