#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Audio.h"
#include "player/PlayerFixture.h"

namespace mikiri {
namespace {

using test::PlayerGame;

constexpr int kSecond = 60;  // steps

// Levels of some skills, written into the save before the battle.
auto Levels(std::vector<std::pair<int, int>> levels) {
  return [levels](SaveJson& s) {
    for (auto [id, level] : levels) s.SaveDataClass.SaveSkillBuff[id] = level;
  };
}

// A hit whose reaction is still playing at the release swallows it: nothing is placed, played
// or given back, the effect shown since the press goes at 3.7 s and the skill still cools down
// for 10 s. A reaction over before the release leaves the release whole.
TEST(SkillCharge, AHitReactionAtTheReleaseSwallowsIt) {
  struct Case {
    float hitAt;
    bool released;
  };
  for (const Case c : {Case{2.0f, false}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.hitAt);
    PlayerGame g(10, Levels({{3, 1}}));
    BPCondition& pc = *g.pc;
    const Vec3 elsewhere{-9, 4, 0};
    pc.ChargeATKObj->SetPosition(elsewhere);
    pc.PChargeATK();
    EXPECT_TRUE(pc.ChargeATKObj->activeSelf());
    g.game.Steps(static_cast<int>(c.hitAt * kSecond));
    g.Claw();
    g.game.Step();
    g.ClawAway();
    ASSERT_TRUE(pc.PAniDMOn);
    const int toRelease = static_cast<int>(2.2f * kSecond) - static_cast<int>(c.hitAt * kSecond);
    g.game.Steps(toRelease + 1);
    EXPECT_EQ(pc.ChargeATKObj->position() == pc.EnemyPoint(), c.released);
    EXPECT_EQ(pc.panichargeATK->isPlaying(), c.released);
    EXPECT_EQ(pc.IsRunning("ChaAudio"), c.released);
    EXPECT_EQ(pc.PATKPossible, c.released);  // a reaction from 2 s holds them until 2.5 s
    g.game.Steps(kSecond);
    EXPECT_EQ(g.enemy->EHP < 1000, c.released);
    // Hidden 3.7 s after the press either way.
    while (g.game.time().time() < 3.68) g.game.Step();
    EXPECT_TRUE(pc.ChargeATKObj->activeSelf());
    g.game.Steps(4);
    EXPECT_FALSE(pc.ChargeATKObj->activeSelf());
    EXPECT_FALSE(pc.Skillcool[3]);
    while (g.game.time().time() < 10.05) g.game.Step();
    EXPECT_TRUE(pc.Skillcool[3]);
  }
}

// The A and B charge attacks strike with their own levels, whatever the plain one's.
TEST(SkillCharge, EachVariantReleasesWithItsOwnLevel) {
  struct Case {
    void (BPCondition::*action)();
    float factor;
  };
  const Case cases[] = {{&BPCondition::PChargeATK, 1.1f},
                        {&BPCondition::PAChargeATK, 0.2f},
                        {&BPCondition::PBChargeATK, 1.1f}};
  for (const Case& c : cases) {
    PlayerGame g(10, Levels({{3, 10}, {4, 1}, {5, 10}}));
    (g.pc->*c.action)();
    g.game.Steps(static_cast<int>(2.2f * kSecond) + 1);
    EXPECT_FLOAT_EQ(g.pc->BAniColliderScriptChargeATK->magnification, c.factor);
  }
}

// The last attack leaves exactly one hit point 0.6 s after the press and can strike again only
// above one hit point, once its second has passed. A player who falls meanwhile stays fallen.
TEST(SkillLastAttack, LeavesOneHitPointAndNeedsMore) {
  PlayerGame g(10, Levels({{15, 1}, {25, 1}}));
  BPCondition& pc = *g.pc;
  for (float nhp : {1.f, 0.5f}) {
    g.status->NHP = nhp;
    pc.PLastATK();
    EXPECT_TRUE(pc.Skillcool[15]) << nhp;
  }
  g.status->NHP = 50;
  g.status->HPDisp();
  pc.PLastATK();
  EXPECT_FALSE(pc.Skillcool[15]);
  g.game.Steps(35);
  EXPECT_FLOAT_EQ(g.status->NHP, 50);
  g.game.Steps(2);
  EXPECT_FLOAT_EQ(g.status->NHP, 1);
  EXPECT_EQ(g.status->HpTx->text, "1 / 100");
  EXPECT_FLOAT_EQ(pc.HPSlider->value, 0.01f);
  g.game.Steps(kSecond);
  ASSERT_TRUE(pc.Skillcool[15]);
  pc.PLastATK();
  EXPECT_TRUE(pc.Skillcool[15]);  // one hit point: refused
  pc.Heal();
  EXPECT_FLOAT_EQ(g.status->NHP, 24);
  pc.PLastATK();
  EXPECT_FALSE(pc.Skillcool[15]);

  // Falling before the price is paid.
  PlayerGame f(10, Levels({{15, 1}}));
  f.status->NHP = 30;
  f.pc->PLastATK();
  f.game.Steps(10);
  f.status->NHP = 0;
  f.status->HPDisp();
  f.pc->PDeath();
  f.game.Steps(40);
  EXPECT_FLOAT_EQ(f.status->NHP, 0);
  EXPECT_EQ(f.status->HpTx->text, "0 / 100");
  EXPECT_TRUE(f.pc->PDead);
}

TEST(SkillSwordDance, CostsNothingJustAboveItsThreshold) {
  PlayerGame g(10, Levels({{16, 1}}));
  g.FreezeStamina();
  g.sp->value = 0.21f;
  g.pc->PSwordRain();
  EXPECT_FALSE(g.pc->Skillcool[16]);
  EXPECT_FLOAT_EQ(g.pc->Stamina(), 0.21f);
}

// 23 % of the maximum at level 1, half at level 10, never above the maximum, and whatever else
// the player is doing.
TEST(SkillHeal, RestoresItsShareDuringAnyMove) {
  struct Case {
    std::string doing;
    std::function<void(BPCondition&)> start;
    int level;
    float from, to;
  };
  const std::vector<Case> cases = {
      {"resting", [](BPCondition&) {}, 1, 50, 73},
      {"resting", [](BPCondition&) {}, 10, 40, 90},
      {"resting", [](BPCondition&) {}, 10, 90, 100},
      {"hopping", [](BPCondition& pc) { pc.PAdvanceATK(); }, 1, 50, 73},
      {"jumping", [](BPCondition& pc) { pc.PJump(); }, 10, 40, 90},
      {"guarding", [](BPCondition& pc) { pc.PGarde(); }, 1, 50, 73},
      {"charging", [](BPCondition& pc) { pc.PChargeATK(); }, 1, 50, 73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doing + " at level " + std::to_string(c.level));
    PlayerGame g(10, Levels({{25, c.level}, {1, 1}, {3, 1}}));
    c.start(*g.pc);
    g.game.Steps(5);
    g.status->NHP = c.from;
    g.pc->Heal();
    EXPECT_FLOAT_EQ(g.status->NHP, c.to);
    EXPECT_EQ(g.status->HpTx->text, std::to_string(static_cast<int>(c.to)) + " / 100");
    EXPECT_FALSE(g.pc->Skillcool[25]);
  }
}

// The slash-through with a teleport: 0.8 s on the panel it was pressed on, unable to act; then
// on the far panel with its attack factor, striking; the monster's clock restarted at the press.
TEST(SkillKirisaki, TeleportsAfterEightTenthsOfASecond) {
  struct Case {
    void (BPCondition::*action)();
    void (BPCondition::*hopFirst)();
    float from, to, factor;
  };
  const Case cases[] = {
      {&BPCondition::PAKirisakiATK, &BPCondition::Pbackprocessing, -16, -12, 1.2f},
      {&BPCondition::PBKirisakiATK, &BPCondition::Padvanceprocessing, -12, -16, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    PlayerGame g;
    BPCondition& pc = *g.pc;
    (pc.*c.hopFirst)();
    ASSERT_TRUE(g.StepUntil([&] { return !pc.Hopping(); }));
    ASSERT_FLOAT_EQ(g.X(), c.from);
    pc.PATKPossible = pc.PMovePossible = true;
    g.enemy->EATKTime = 300;
    const float ehp = g.enemy->EHP;
    (pc.*c.action)();
    EXPECT_FLOAT_EQ(g.enemy->EATKTime, 0);
    EXPECT_EQ(
        g.PlayerAnimator()->IsTriggerSet("PKirisaki") || g.PlayerAnimator()->state() == "PKirisaki",
        true);
    for (int i = 0; i < 47; ++i) {
      g.game.Step();
      pc.PATKButton();  // unable to act meanwhile
      pc.PAdvansPosition();
      ASSERT_FLOAT_EQ(g.X(), c.from);
    }
    EXPECT_FLOAT_EQ(g.enemy->EHP, ehp);
    g.game.Steps(3);
    EXPECT_FLOAT_EQ(g.X(), c.to);
    EXPECT_FLOAT_EQ(pc.RestPosition().x, c.to);
    EXPECT_FLOAT_EQ(g.status->ATKMagnification, c.factor);
    EXPECT_FLOAT_EQ(g.status->SumATK, g.status->ATK * c.factor);
    g.game.Steps(10);
    EXPECT_FLOAT_EQ(g.enemy->EHP, ehp - g.status->SumATK * 1.5f);
    EXPECT_FALSE(pc.PATKPossible);
    g.game.Steps(kSecond);
    EXPECT_TRUE(pc.PATKPossible && pc.PMovePossible);
    EXPECT_FALSE(pc.LastATKOBj->activeSelf());
  }
}

// Hit in the air, the jump attack hurts the player without a reaction, goes on and still
// strikes at the top, and lands about four seconds after the press.
TEST(SkillJump, AHitInTheAirDoesNotStopTheStrike) {
  PlayerGame g(10, Levels({{6, 1}}));
  BPCondition& pc = *g.pc;
  auto& audio = g.audio;
  pc.PJumpATK();
  g.game.Steps(30);
  g.Claw();
  g.game.Step();
  g.ClawAway();
  EXPECT_FLOAT_EQ(g.status->NHP, 80);
  EXPECT_FALSE(pc.PAniDMOn);
  EXPECT_TRUE(pc.Jumping());
  audio.Take();
  ASSERT_TRUE(g.StepUntil([&] { return pc.IsRunning("PJAudio"); }, 60));
  EXPECT_NEAR(g.game.time().time(), 1.0, 0.1);
  EXPECT_TRUE(pc.panijumpATK->isPlaying());
  g.game.Steps(2 * kSecond);
  int cuts = 0;
  for (const SoundPlay& p : audio.Take()) cuts += p.source == "PAniJumpSlash";
  EXPECT_EQ(cuts, 6);
  EXPECT_NEAR(g.enemy->EHP, 1000 - g.status->SumATK * 0.6f, 1e-3f);
  ASSERT_TRUE(g.StepUntil([&] { return !pc.Jumping(); }));
  EXPECT_NEAR(g.game.time().time(), 4.0, 0.1);
  EXPECT_FALSE(pc.JumpATKObj->activeSelf());
}

// From the far panel the hop of the advance slash takes 2/3 s: the controls come back when it
// lands, not at the slash's half second, so no step or jump can start in the air.
TEST(SkillSlash, TheControlsComeBackOnLanding) {
  PlayerGame g(10, Levels({{1, 1}}));
  BPCondition& pc = *g.pc;
  pc.Pbackprocessing();
  ASSERT_TRUE(g.StepUntil([&] { return !pc.Hopping(); }));
  pc.PATKPossible = pc.PMovePossible = true;
  pc.PAdvanceATK();
  g.game.Steps(32);
  EXPECT_TRUE(pc.Hopping());
  EXPECT_FALSE(pc.PMovePossible);
  pc.PAdvansPosition();
  pc.PJump();
  ASSERT_TRUE(g.StepUntil([&] { return pc.PMovePossible; }));
  EXPECT_FALSE(pc.Hopping());
  EXPECT_FLOAT_EQ(g.X(), -12);
  EXPECT_FALSE(pc.Jumping());
}

// A skill that hops or teleports, pressed while a one-panel step is under way, ends the step:
// the player lands on the panel the skill names and stays there.
TEST(SkillMoves, ASkillPressedDuringAStepLandsOnItsPanel) {
  struct Case {
    std::string name;
    void (BPCondition::*action)();
    float to;
  };
  const std::vector<Case> cases = {
      {"A charge", &BPCondition::PAChargeATK, -12},
      {"B charge", &BPCondition::PBChargeATK, -16},
      {"A cross", &BPCondition::PACrossATK, -12},
      {"B cross", &BPCondition::PBCrossATK, -16},
      {"forward slash-through", &BPCondition::PAKirisakiATK, -12},
      {"back slash-through", &BPCondition::PBKirisakiATK, -16},
  };
  for (const Case& c : cases) {
    for (bool forward : {true, false}) {
      SCOPED_TRACE(c.name + (forward ? " in a step forward" : " in a step back"));
      PlayerGame g;
      BPCondition& pc = *g.pc;
      if (forward)
        pc.PAdvansPosition();
      else
        pc.PBackPosition();
      g.game.Step();
      ASSERT_TRUE(pc.Stepping());
      (pc.*c.action)();
      EXPECT_FALSE(pc.Stepping());
      EXPECT_FALSE(pc.PMoveInvincible);
      g.game.Steps(4 * kSecond);
      EXPECT_FLOAT_EQ(g.X(), c.to);
      EXPECT_FLOAT_EQ(pc.RestPosition().x, c.to);
      EXPECT_TRUE(pc.PATKPossible && pc.PMovePossible);
    }
  }
}

// The A and B cross attacks fire from the panel the hop left: the wave passes the player's new
// panel over his head and lands on the monster once.
TEST(SkillCross, TheWaveFromTheLeftPanelSparesThePlayer) {
  struct Case {
    void (BPCondition::*hopFirst)();
    void (BPCondition::*action)();
  };
  const Case cases[] = {{&BPCondition::Pbackprocessing, &BPCondition::PACrossATK},
                        {&BPCondition::Padvanceprocessing, &BPCondition::PBCrossATK},
                        {nullptr, &BPCondition::PACrossATK},
                        {nullptr, &BPCondition::PBCrossATK}};
  for (const Case& c : cases) {
    PlayerGame g(10, Levels({{10, 1}, {11, 1}}));
    BPCondition& pc = *g.pc;
    if (c.hopFirst) {
      (pc.*c.hopFirst)();
      ASSERT_TRUE(g.StepUntil([&] { return !pc.Hopping(); }));
      pc.PATKPossible = pc.PMovePossible = true;
    }
    (pc.*c.action)();
    const float atk = g.status->SumATK;
    g.game.Steps(3 * kSecond);
    EXPECT_FLOAT_EQ(g.status->NHP, 100) << g.X();
    EXPECT_FLOAT_EQ(g.enemy->EHP, 1000 - atk * 5) << g.X();
  }
}

}  // namespace
}  // namespace mikiri
