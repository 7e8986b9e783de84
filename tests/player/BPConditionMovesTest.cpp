#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/Skills.h"
#include "player/BPoolManaged.h"
#include "player/PlayerFixture.h"

namespace mikiri {
namespace {

using test::PlayerGame;

// What a control, or a move a skill starts, leaves behind once the move has ended.
TEST(PlayerMoves, EachMoveEndsWhereAndHowItShould) {
  enum Move { Forward, Back, HopA, HopB, JumpUp };
  struct Case {
    const char* name;
    std::vector<Move> before;  // moves made first, each to its end
    Move move;
    float x;              // where the player rests afterwards
    float magnification;  // ATKMagnification afterwards
    float cost;           // stamina taken by the move
    bool attackAfter;     // PATKPossible once it has ended
    bool moved;           // false: the move was refused
  };
  const Case cases[] = {
      {"step C to A", {}, Forward, -12, 1.2f, 0.05f, true, true},
      {"step C to B", {}, Back, -16, 1 / 1.2f, 0.05f, true, true},
      {"step from A forward is refused", {Forward}, Forward, -12, 1.2f, 0, true, false},
      {"step from B back is refused", {Back}, Back, -16, 1 / 1.2f, 0, true, false},
      {"step A to C after a hop to A", {HopA}, Back, -14, 1.0f, 0.05f, false, true},
      {"hop to B then step to C", {HopB}, Forward, -14, 0.96f, 0.05f, false, true},
      {"hop C to A", {}, HopA, -12, 1.2f, 0, false, true},
      {"hop C to B", {}, HopB, -16, 0.8f, 0, false, true},
      {"hop B to A", {HopB}, HopA, -12, 1.2f, 0, false, true},
      {"hop A to B", {HopA}, HopB, -16, 0.8f, 0, false, true},
      {"jump from C", {}, JumpUp, -14, 1, 0.05f, true, true},
      {"jump from A", {Forward}, JumpUp, -12, 1.2f, 0.05f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerGame g;
    g.FreezeStamina();
    BPCondition& pc = *g.pc;
    auto run = [&](Move m) {
      switch (m) {
        case Forward:
          pc.PAdvansPosition();
          break;
        case Back:
          pc.PBackPosition();
          break;
        case HopA:
          pc.Padvanceprocessing();
          break;
        case HopB:
          pc.Pbackprocessing();
          break;
        case JumpUp:
          pc.PJump();
          break;
      }
      ASSERT_TRUE(g.StepUntil([&] { return !pc.Stepping() && !pc.Hopping() && !pc.Jumping(); }));
    };
    for (Move m : c.before) run(m);
    // The skills that hop give the permissions back themselves; here the test does.
    pc.PMovePossible = true;
    const float before = pc.Stamina();
    const float x0 = g.X();
    run(c.move);
    EXPECT_FLOAT_EQ(g.X(), c.moved ? c.x : x0);
    EXPECT_FLOAT_EQ(g.Y(), 0);
    EXPECT_FLOAT_EQ(pc.RestPosition().x, g.X());
    EXPECT_NEAR(g.status->ATKMagnification, c.magnification, 1e-6f);
    EXPECT_NEAR(before - pc.Stamina(), c.cost, 1e-6f);
    EXPECT_FLOAT_EQ(g.status->SumATK, g.status->ATK * g.status->ATKMagnification);
    if (c.move != HopA && c.move != HopB) {
      EXPECT_TRUE(pc.PMovePossible);
    }
    if (c.moved) {
      EXPECT_EQ(pc.PATKPossible, c.attackAfter);
    }
    EXPECT_FALSE(pc.PMoveInvincible);
    EXPECT_FALSE(pc.PAniNoDM);
  }
}

// How long each move lasts and what the hit detection sees meanwhile.
TEST(PlayerMoves, TimingAndFlagsWhileMoving) {
  struct Case {
    const char* name;
    void (BPCondition::*start)();
    float seconds;    // from the press to arrival
    bool invincible;  // PMoveInvincible meanwhile
    bool noFlinch;    // PAniNoDM meanwhile
    float peak;       // highest y reached
  };
  const Case cases[] = {
      {"step forward", &BPCondition::PAdvansPosition, 0.05f, true, false, 0},
      {"step back", &BPCondition::PBackPosition, 0.05f, true, false, 0},
      {"hop to A from C", &BPCondition::Padvanceprocessing, 1 / 3.f, false, true, 0.5f},
      {"hop to B from C", &BPCondition::Pbackprocessing, 1 / 3.f, false, true, 0.5f},
      {"jump", &BPCondition::PJump, 2, false, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerGame g;
    BPCondition& pc = *g.pc;
    (pc.*c.start)();
    EXPECT_FALSE(pc.PMovePossible);
    EXPECT_EQ(pc.PMoveInvincible, c.invincible);
    EXPECT_EQ(pc.PAniNoDM, c.noFlinch);
    int steps = 0;
    float peak = 0;
    while (pc.Stepping() || pc.Hopping() || pc.Jumping()) {
      // A second press while moving does nothing.
      const float x = pc.RestPosition().x;
      pc.PAdvansPosition();
      pc.PBackPosition();
      pc.PJump();
      EXPECT_FLOAT_EQ(pc.RestPosition().x, x);
      EXPECT_EQ(pc.PMoveInvincible, c.invincible);
      g.game.Step();
      peak = std::fmax(peak, g.Y());
      ASSERT_LT(++steps, 300);
    }
    // Arrival comes on the step after the move covered its distance.
    EXPECT_NEAR(steps / 60.f, c.seconds, 1.5f / 60);
    EXPECT_NEAR(peak, c.peak, c.peak * 0.12f + 1e-6f);
  }
}

TEST(PlayerMoves, MovesNeedStaminaAndALivingPlayer) {
  struct Case {
    const char* name;
    float stamina;
    bool dead;
    bool moves;
  };
  const Case cases[] = {
      {"just above the threshold", 0.1001f, false, true},
      {"at the threshold", 0.1f, false, false},
      {"fallen", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (void (BPCondition::*control)() :
         {&BPCondition::PAdvansPosition, &BPCondition::PBackPosition, &BPCondition::PJump}) {
      PlayerGame g;
      g.FreezeStamina();
      g.pc->SetStamina(c.stamina);
      g.pc->PDead = c.dead;
      (g.pc->*control)();
      EXPECT_EQ(!g.pc->PMovePossible, c.moves);
      EXPECT_FLOAT_EQ(g.pc->Stamina(), c.moves ? c.stamina - 0.05f : c.stamina);
    }
  }
}

TEST(PlayerMoves, StaminaComesBackByTheProductOfItsFactors) {
  struct Case {
    float buff, skill, guard;
  };
  const Case cases[] = {{1, 1, 1}, {1.3f, 1, 1}, {1, 1.2f, 1}, {1.4f, 1.11f, 1}, {1, 1, 0}};
  for (const Case& c : cases) {
    PlayerGame g;
    g.pc->SetStamina(0.2f);
    g.status->BuffSTHealUp = c.buff;
    g.status->SkillSTHealUp = c.skill;
    g.status->GuardSTUp = c.guard;
    g.game.Steps(60);
    EXPECT_NEAR(g.pc->Stamina(), 0.2f + 0.1f * c.buff * c.skill * c.guard, 1e-4f)
        << c.buff << " " << c.skill << " " << c.guard;
  }
  // An empty gauge fills in ten seconds and stops at full.
  PlayerGame g;
  g.pc->SetStamina(0);
  g.game.Steps(599);
  EXPECT_LT(g.pc->Stamina(), 1);
  g.game.Steps(10);
  EXPECT_FLOAT_EQ(g.pc->Stamina(), 1);
  // Time scale 0 stands it still.
  g.pc->SetStamina(0.5f);
  g.game.SetTimeScale(0);
  g.game.Steps(120);
  EXPECT_FLOAT_EQ(g.pc->Stamina(), 0.5f);
}

TEST(PlayerMoves, StaminaThresholdsFollowTheEquippedSkillsSmallestFactor) {
  PlayerGame g(10, [&](SaveJson& s) {
    s.SaveDataClass.SaveDataValue[kFirstSkillSlot] = 1;
    s.SaveDataClass.SaveDataValue[kFirstSkillSlot + 1] = 3;
    s.SaveDataClass.SaveDataValue[kFirstSkillSlot + 2] = 99;  // no such entry: neutral
    s.SaveDataClass.SaveDataValue[kFirstSkillSlot + 3] = -4;
  });
  // Every catalogue entry is neutral; the rule that takes the smallest factor is the
  // loadout's (LoadoutTest). Here a factor of 0.5 halves every threshold and cost.
  EXPECT_FLOAT_EQ(g.pc->SumSTCut, 1);
  g.pc->SumSTCut = 0.5f;
  g.FreezeStamina();
  g.pc->SetStamina(0.11f);  // above 0.2 x 0.5
  g.pc->PATKButton();
  EXPECT_FALSE(g.pc->PATKPossible);
  EXPECT_NEAR(g.pc->Stamina(), 0.01f, 1e-6f);
}

TEST(PlayerJump, AHitInTheAirHurtsWithoutStoppingTheJump) {
  PlayerGame g;
  BPCondition& pc = *g.pc;
  // What the jump attack skill sets before its jump.
  pc.PJump();
  g.game.Steps(1);
  // A hit in the air hurts without stopping the jump.
  g.Claw();
  g.game.Step();
  EXPECT_FLOAT_EQ(g.status->NHP, 80);
  EXPECT_TRUE(pc.Jumping());
  EXPECT_TRUE(pc.PATKPossible == false && pc.PMovePossible == false && !pc.PAniDMOn);
  g.ClawAway();
  ASSERT_TRUE(g.StepUntil([&] { return !pc.Jumping(); }));
  EXPECT_NEAR(g.game.time().time(), 2.0 + 3 / 60.0, 2 / 60.0);
  EXPECT_TRUE(pc.PATKPossible && pc.PMovePossible);
  EXPECT_EQ(g.PlayerAnimator()->state(), "PIdle");
}

TEST(PlayerAttack, BasicAttackStrikesOnceAtTheMonsterPerSwing) {
  PlayerGame g;
  g.FreezeStamina();
  BPCondition& pc = *g.pc;
  const float atk = g.status->SumATK;
  pc.PATKButton();
  EXPECT_FALSE(pc.PATKPossible);
  EXPECT_FLOAT_EQ(pc.Stamina(), 0.8f);
  EXPECT_EQ(pc.SlashCircle->position(), pc.EnemyPoint());
  EXPECT_FLOAT_EQ(pc.BAniColliderScriptSlashCircle->magnification, 0.5f);
  g.game.Steps(5);  // the 0.1 s of the sequence not yet over
  EXPECT_FLOAT_EQ(g.enemy->EHP, 1000 - atk * 0.5f);
  EXPECT_FALSE(pc.PATKPossible);
  // The hit shows its number from the pool.
  SceneObject* number = nullptr;
  for (SceneObject* n : g.canvas->Find("Pool")->GetComponent<BPoolManaged>()->PoolDMTx)
    if (n->activeSelf()) number = n;
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->GetComponent<Text>()->text, std::to_string(static_cast<int>(atk * 0.5f)));
  pc.PATKButton();  // refused
  g.game.Steps(2);
  EXPECT_TRUE(pc.PATKPossible);
  g.game.Steps(60);
  EXPECT_FLOAT_EQ(g.enemy->EHP, 1000 - atk * 0.5f);  // one swing, one hit
  // From a full gauge, swings go on every 0.1 s while the gauge holds more than 0.2, the
  // gauge counting in single precision.
  int expected = 0;
  for (float left = 1; left > 0.2f; left -= 0.2f) ++expected;
  pc.SetStamina(1);
  int swings = 0;
  for (int i = 0; i < 10; ++i) {
    const float before = pc.Stamina();
    pc.PATKButton();
    if (pc.Stamina() < before) ++swings;
    g.game.Steps(6);
  }
  EXPECT_EQ(swings, expected);
  EXPECT_LE(pc.Stamina(), 0.2f);
  EXPECT_FLOAT_EQ(g.enemy->EHP, 1000 - (1 + expected) * atk * 0.5f);
}

TEST(PlayerGuard, GuardCutsDamageAndFreezesStaminaUntilReleased) {
  struct Case {
    int level;
    float cut;
  };
  for (Case c : {Case{0, 0.7f}, Case{1, 0.68f}, Case{10, 0.5f}}) {
    PlayerGame g(10, [&](SaveJson& s) { s.SaveDataClass.SaveSkillBuff[kGuardSkillID] = c.level; });
    BPCondition& pc = *g.pc;
    pc.SetStamina(0.4f);
    pc.PGarde();
    EXPECT_NEAR(g.status->GuardDamageCut, c.cut, 1e-6f);
    EXPECT_FALSE(pc.PATKPossible || pc.PMovePossible);
    g.game.Steps(30);
    EXPECT_FLOAT_EQ(pc.Stamina(), 0.4f);
    EXPECT_EQ(g.PlayerAnimator()->state(), "PGarde");
    pc.PGardeRelease();
    EXPECT_FLOAT_EQ(g.status->GuardDamageCut, 1);
    EXPECT_FLOAT_EQ(g.status->GuardSTUp, 1);
    EXPECT_TRUE(pc.PATKPossible && pc.PMovePossible);
    g.game.Steps(2);
    EXPECT_EQ(g.PlayerAnimator()->state(), "PIdle");
  }
  // Refused while flinching or fallen; the release applies all the same.
  PlayerGame g;
  g.pc->PAniDMOn = true;
  g.pc->PMovePossible = false;
  g.pc->PGarde();
  EXPECT_FLOAT_EQ(g.status->GuardSTUp, 1);
  EXPECT_FALSE(g.PlayerAnimator()->GetBool("PGarde"));
  g.pc->PGardeRelease();
  EXPECT_TRUE(g.pc->PATKPossible && g.pc->PMovePossible);
}

TEST(PlayerHit, AFlinchBlocksEverythingUntilItsAnimationHandsItBack) {
  PlayerGame g;
  BPCondition& pc = *g.pc;
  g.Claw();
  g.game.Step();
  EXPECT_FLOAT_EQ(g.status->NHP, 80);
  EXPECT_TRUE(pc.PAniDMOn);
  g.ClawAway();
  g.game.Step();
  EXPECT_EQ(g.PlayerAnimator()->state(), "PDM");
  pc.PATKButton();
  pc.PAdvansPosition();
  pc.PGarde();
  EXPECT_FLOAT_EQ(g.X(), -14);
  EXPECT_FALSE(g.PlayerAnimator()->GetBool("PGarde"));
  ASSERT_TRUE(g.StepUntil([&] { return pc.PATKPossible; }, 60));
  EXPECT_TRUE(pc.PMovePossible);
  EXPECT_FALSE(pc.PAniDMOn);
  EXPECT_FALSE(g.PlayerAnimator()->IsTriggerSet("PDM"));
}

TEST(PlayerShadows, HopsAndJumpsLeaveAfterimagesStepsDoNot) {
  PlayerGame g;
  BPoolManaged& pool = *g.pc->BPoolManagedScript;
  ASSERT_EQ(pool.PoolShadow.size(), 5u);
  auto shown = [&] {
    int n = 0;
    for (SceneObject* s : pool.PoolShadow) n += s->activeSelf();
    return n;
  };
  g.pc->PBackPosition();
  g.StepUntil([&] { return !g.pc->Stepping(); });
  EXPECT_EQ(shown(), 0);
  g.pc->PJump();
  int most = 0, total = 0;
  SceneObject* last = nullptr;
  while (g.pc->Jumping()) {
    g.game.Step();
    most = std::max(most, shown());
    SceneObject* first = BPoolManaged::FirstHidden(pool.PoolShadow);
    if (first != last) ++total;
    last = first;
  }
  EXPECT_EQ(most, 2);
  EXPECT_GE(total, 8);  // one every 0.2 s of a 2 s jump
  for (SceneObject* s : pool.PoolShadow) {
    if (!s->activeSelf()) continue;
    EXPECT_FLOAT_EQ(s->position().x, -16);
  }
}

}  // namespace
}  // namespace mikiri
