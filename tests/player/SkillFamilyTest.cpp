/*
 * Presses skill actions on a fresh game per case and checks when they refuse, what they cost, how
 * long they cool down, when the controls return and which sounds play. One table holds the
 * expected numbers, and the main test walks each row at levels 1 and 10: refusals first, then a
 * press with a full gauge, then stepping until the skill is ready and the controls are back, then
 * a second use. Snapshots taken around a press show that a refused one changed nothing. Two
 * smaller tests cover the stamina factor and the timing of sounds, with their own tables.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "player/PlayerFixture.h"

namespace mikiri {
namespace {

using test::PlayerGame;

// Bit flags, joined with | in the table and tested with & in the test. Being fallen and cooling
// down have no flag because they refuse a press in each row; Heal has 0 and is checked for those
// two alone.
enum Needs : unsigned {
  kAct = 1,      // PATKPossible true
  kMove = 2,     // PMovePossible true
  kStamina = 4,  // more than the threshold
  kHP = 8,       // more than 1 hit point
};

// Every skill a button can fire: what it needs, what it costs and how long it cools down at
// levels 1 and 10, whether it takes the controls away and when they come back.
struct Row {
  int32_t id;
  void (BPCondition::*action)();
  unsigned needs;
  // The threshold decides whether the skill fires and the cost is what it takes, and the two can
  // differ: a jump slash needs more than 0.1 but takes 0.2, and the sword dance needs more than
  // 0.2 but takes nothing.
  float threshold1, cost1, threshold10, cost10;  // stamina, with the stamina factor at 1
  float cool1, cool10;                           // seconds
  bool locks;       // PATKPossible and PMovePossible false at the press
  // Left at 0 and not checked when locks is false; such a row instead expects both flags to be
  // true right after the press.
  float backAfter;  // seconds from the press until both are true again
  const char* coolName;
};

constexpr unsigned kActMoveStamina = kAct | kMove | kStamina;
constexpr unsigned kActStamina = kAct | kStamina;

const std::vector<Row>& Family() {
  static const std::vector<Row> rows = {
      {1, &BPCondition::PAdvanceATK, kActMoveStamina, 0.2f, 0.2f, 0.2f, 0.2f, 4.7f, 2, true, 0.5f,
       "PAACool"},
      {2, &BPCondition::PBackATK, kActMoveStamina, 0.2f, 0.2f, 0.2f, 0.2f, 4.7f, 2, true, 0.5f,
       "PBACool"},
      {3, &BPCondition::PChargeATK, kActStamina, 0.2f, 0.2f, 0.2f, 0.2f, 10, 10, true, 2.2f,
       "PCCool"},
      {4, &BPCondition::PAChargeATK, kActStamina, 0.2f, 0.2f, 0.2f, 0.2f, 10, 10, true, 2.2f,
       "PCACool"},
      {5, &BPCondition::PBChargeATK, kActStamina, 0.2f, 0.2f, 0.2f, 0.2f, 10, 10, true, 2.2f,
       "PCBCool"},
      // Landing: the hang lasts until 3 s after the press (the hop-and-jump leaves the ground
      // 0.8 s after it and hangs less), then a second down.
      {6, &BPCondition::PJumpATK, kActMoveStamina, 0.1f, 0.2f, 0.1f, 0.2f, 4.9f, 2.2f, true, 4,
       "PJCool"},
      {7, &BPCondition::PAJumpATK, kActMoveStamina, 0.1f, 0.2f, 0.1f, 0.2f, 4.9f, 2.2f, true, 4,
       "PAJCool"},
      {8, &BPCondition::PBJumpATK, kActMoveStamina, 0.1f, 0.2f, 0.1f, 0.2f, 4.9f, 2.2f, true, 4,
       "PBJCool"},
      {9, &BPCondition::PCrossATK, kActStamina, 0.75f, 0.75f, 0.3f, 0.3f, 25, 25, false, 0,
       "PCrCool"},
      {10, &BPCondition::PACrossATK, kActStamina, 0.75f, 0.75f, 0.3f, 0.3f, 25, 25, true, 1.3f,
       "PACrCool"},
      {11, &BPCondition::PBCrossATK, kActStamina, 0.75f, 0.75f, 0.3f, 0.3f, 25, 25, true, 1.3f,
       "PBCrCool"},
      {12, &BPCondition::PKirisakiATK, kActStamina, 0.2f, 0.2f, 0.2f, 0.2f, 19.3f, 13, false, 0,
       "PKCool"},
      {13, &BPCondition::PAKirisakiATK, kActStamina, 0.2f, 0.2f, 0.2f, 0.2f, 19.3f, 13, true, 1.8f,
       "PAKCool"},
      {14, &BPCondition::PBKirisakiATK, kActStamina, 0.2f, 0.2f, 0.2f, 0.2f, 19.3f, 13, true, 1.8f,
       "PBKCool"},
      {15, &BPCondition::PLastATK, kAct | kHP, 0, 0, 0, 0, 1, 1, false, 0, "PLCool"},
      {16, &BPCondition::PSwordRain, kActStamina, 0.2f, 0, 0.2f, 0, 10, 10, false, 0, "PSCool"},
      {25, &BPCondition::Heal, 0, 0, 0, 0, 0, 300, 300, false, 0, "PHCool"},
      {26, &BPCondition::PCyclone, kActStamina, 0.5f, 0.5f, 0.5f, 0.5f, 60, 60, false, 0,
       "PCyCool"},
      {27, &BPCondition::PFireFall, kActStamina, 0.5f, 0.5f, 0.5f, 0.5f, 60, 60, false, 0,
       "PFCool"},
      {28, &BPCondition::PSander, kActStamina, 0.5f, 0.5f, 0.5f, 0.5f, 60, 60, false, 0,
       "PSanCool"},
      {29, &BPCondition::PSakura, kActStamina, 0.5f, 0.5f, 0.5f, 0.5f, 60, 60, false, 0,
       "PSakCool"},
      {30, &BPCondition::PRainbow, kActStamina, 0.5f, 0.5f, 0.5f, 0.5f, 60, 60, false, 0, "PRCool"},
      {31, &BPCondition::PSiSho, kActStamina, 0.5f, 0.5f, 0.5f, 0.5f, 30, 30, false, 0, "PSiCool"},
  };
  return rows;
}

// What a refused action must leave exactly as it was.
struct Snapshot {
  float stamina, nhp, enemyClock;
  // The readiness of all skills, indexed by skill id, so a refused press that disturbs another
  // skill's cool-down is caught too.
  std::array<bool, 32> ready;
  bool atk, move;
  // Catches a routine started by a press that should have done nothing, even when no other field
  // has changed yet.
  size_t routines;
  Vec3 at;

  static Snapshot Of(PlayerGame& g) {
    return {g.pc->Stamina(),          g.status->NHP,       g.enemy->EATKTime,
            g.pc->Skillcool,          g.pc->PATKPossible,  g.pc->PMovePossible,
            g.game.runningRoutines(), g.player->position()};
  }
  // Compares floats exactly. That works because no step runs between the two snapshots, so an
  // untouched value stays bit for bit the same.
  bool operator==(const Snapshot&) const = default;
};

constexpr float kStep = Time::kStep;

TEST(SkillFamily, EachSkillRefusesFiresCostsAndCoolsDownAsItsRowSays) {
  for (const Row& r : Family()) {
    for (int level : {1, 10}) {
      SCOPED_TRACE("SkillID " + std::to_string(r.id) + " at level " + std::to_string(level));
      // The level goes into the save at the skill's own id, and a new game per row and level keeps
      // cool-downs and flags from leaking into the next case.
      PlayerGame g(10, [&](SaveJson& s) { s.SaveDataClass.SaveSkillBuff[r.id] = level; });
      g.FreezeStamina();
      g.enemy->EATKTime = 300;
      BPCondition& pc = *g.pc;
      const float threshold = level == 1 ? r.threshold1 : r.threshold10;
      const float cost = level == 1 ? r.cost1 : r.cost10;

      // Each unmet condition alone: nothing at all happens.
      auto refuses = [&](const char* why, auto&& unmet, auto&& restore) {
        SCOPED_TRACE(why);
        // Refills the gauge first, so that the condition broken by unmet is the only reason to
        // refuse. The stamina case then overwrites this value with its threshold.
        g.sp->value = 1;
        unmet();
        // Taken after unmet, so the broken condition itself is in both snapshots and does not
        // count as a change.
        const Snapshot before = Snapshot::Of(g);
        (pc.*r.action)();
        EXPECT_TRUE(Snapshot::Of(g) == before);
        EXPECT_FALSE(pc.IsRunning(r.coolName));
        restore();
      };
      refuses(
          "fallen", [&] { pc.PDead = true; }, [&] { pc.PDead = false; });
      refuses(
          "cooling down", [&] { pc.Skillcool[r.id] = false; }, [&] { pc.Skillcool[r.id] = true; });
      if (r.needs & kAct)
        refuses(
            "cannot act", [&] { pc.PATKPossible = false; }, [&] { pc.PATKPossible = true; });
      if (r.needs & kMove)
        refuses(
            "cannot move", [&] { pc.PMovePossible = false; }, [&] { pc.PMovePossible = true; });
      // The limit is strict: a gauge exactly at the threshold still refuses. Nothing needs
      // restoring, since the gauge is set to 1 again before the next press.
      if (r.needs & kStamina)
        refuses(
            "stamina at the threshold", [&] { g.sp->value = threshold; }, [] {});
      if (r.needs & kHP)
        refuses(
            "one hit point", [&] { g.status->NHP = 1; }, [&] { g.status->NHP = 100; });

      // Fired with a full gauge: its cost, its flags, its cool-down.
      g.sp->value = 1;
      (pc.*r.action)();
      EXPECT_FALSE(pc.Skillcool[r.id]);
      EXPECT_TRUE(pc.IsRunning(r.coolName));
      EXPECT_NEAR(pc.Stamina(), 1 - cost, 1e-5f);
      EXPECT_EQ(pc.PATKPossible, !r.locks);
      EXPECT_EQ(pc.PMovePossible, !r.locks);
      // A second press at once does nothing.
      const Snapshot fired = Snapshot::Of(g);
      (pc.*r.action)();
      // The equal routine count also shows that the second press did not start another cool-down.
      EXPECT_TRUE(Snapshot::Of(g) == fired);

      const float cool = level == 1 ? r.cool1 : r.cool10;
      int steps = 0;
      // -1 means the controls are not back yet. A row that does not lock starts at 0, so both
      // loops below leave it alone.
      int back = r.locks ? -1 : 0;
      // The cap ends the loop if the skill never becomes ready, and the check after it then fails.
      // At 60 steps a second the longest cool-down, 300 s, takes 18000 steps, which fits under
      // 20000.
      while (!pc.Skillcool[r.id] && steps < 20000) {
        g.game.Step();
        ++steps;
        if (back < 0 && pc.PATKPossible && pc.PMovePossible) back = steps;
      }
      EXPECT_NEAR(static_cast<float>(steps) * kStep, cool, 2.5f * kStep);
      // Needed where the cool-down ends before the controls return: a jump slash at level 10 is
      // ready after 2.2 s, about 132 steps, but gives the controls back at 4 s, about 240. The
      // count carries on from the first loop, so it still measures from the press.
      while (back < 0 && steps < 20000) {
        g.game.Step();
        ++steps;
        if (pc.PATKPossible && pc.PMovePossible) back = steps;
      }
      if (r.locks) {
        EXPECT_NEAR(static_cast<float>(back) * kStep, r.backAfter, 0.1f);
      }
      // The player's own strikes never touch him (the last attack's price aside).
      if (r.id != 15) {
        EXPECT_FLOAT_EQ(g.status->NHP, 100);
      }

      // Ready again: it fires with the stamina just above its threshold.
      g.status->NHP = 100;
      // A ready skill does not mean a ready player: after that level 10 jump slash he is still
      // locked when the cool-down ends, and the press below would be refused.
      while (!(pc.PATKPossible && pc.PMovePossible && !pc.Jumping() && !pc.Hopping()))
        g.game.Step();
      // With the refusal at the threshold itself, this pins the limit to within 0.01. A jump slash
      // fires here with 0.11, less than its cost of 0.2.
      g.sp->value = threshold + 0.01f;
      (pc.*r.action)();
      EXPECT_FALSE(pc.Skillcool[r.id]);
    }
  }
}

// Thresholds and costs follow the stamina factor of the equipped skills; for the cross attacks
// only their base share does.
TEST(SkillFamily, TheStaminaFactorScalesThresholdsAndCosts) {
  struct Case {
    int32_t id;
    void (BPCondition::*action)();
    float threshold, cost;  // with the factor at 0.5 and level 2
  };
  // The first jump case is 0.1 × 0.5 = 0.05 to fire and 0.2 × 0.5 = 0.1 to pay. For the cross
  // attack, scaling the whole amount would give (0.8 - 0.1) × 0.5 = 0.35 instead of 0.3. The same
  // formula with the factor at 1 gives the 0.75 and 0.3 of the main table at levels 1 and 10.
  const Case cases[] = {
      {1, &BPCondition::PAdvanceATK, 0.1f, 0.1f},
      {6, &BPCondition::PJumpATK, 0.05f, 0.1f},
      {9, &BPCondition::PCrossATK, 0.3f, 0.3f},  // 0.8 × 0.5 - 0.05 × 2
      {26, &BPCondition::PCyclone, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PlayerGame g(10, [&](SaveJson& s) { s.SaveDataClass.SaveSkillBuff[c.id] = 2; });
    g.FreezeStamina();
    g.pc->SumSTCut = 0.5f;
    // Exactly at the scaled threshold the press must be refused, so the skill stays ready for the
    // full-gauge press that follows.
    g.sp->value = c.threshold;
    (g.pc->*c.action)();
    EXPECT_TRUE(g.pc->Skillcool[c.id]);
    g.sp->value = 1;
    (g.pc->*c.action)();
    EXPECT_FALSE(g.pc->Skillcool[c.id]);
    EXPECT_NEAR(g.pc->Stamina(), 1 - c.cost, 1e-5f);
  }
}

}  // namespace
}  // namespace mikiri

namespace mikiri {
namespace {

// Each skill's sounds, by source, at their times from the press.
TEST(SkillFamily, EachSkillSoundsOnItsSchedule) {
  struct Cue {
    const char* source;
    float at;
  };
  struct Case {
    int32_t id;
    void (BPCondition::*action)();
    // In order of time, because the recorded sounds are compared with them index by index.
    std::vector<Cue> cues;
  };
  const std::vector<Cue> cross = {
      {"PAniCrossSlash", 0}, {"PAniCrossSlash", 0.3f}, {"PAniCrossSlashSmoke", 1.5f}};
  const std::vector<Case> cases = {
      {1, &BPCondition::PAdvanceATK, {{"Slashcircle", 0.5f}}},
      {2, &BPCondition::PBackATK, {{"Slashcircle", 0.5f}}},
      {3,
       &BPCondition::PChargeATK,
       {{"ChargeATK", 2.2f},
        {"ChargeATK", 2.3f},
        {"ChargeATK", 2.4f},
        {"ChargeATK", 2.5f},
        {"ChargeATK", 2.6f},
        {"ChargeATK", 2.7f}}},
      {6,
       &BPCondition::PJumpATK,
       {{"PAniJumpSlash", 1},
        {"PAniJumpSlash", 1.3f},
        {"PAniJumpSlash", 1.6f},
        {"PAniJumpSlash", 1.9f},
        {"PAniJumpSlash", 2.2f},
        {"PAniJumpSlash", 2.5f}}},
      {9, &BPCondition::PCrossATK, cross},
      {10, &BPCondition::PACrossATK, cross},
      {11, &BPCondition::PBCrossATK, cross},
      {12, &BPCondition::PKirisakiATK, {{"PaniLastATK", 0}}},
      {13, &BPCondition::PAKirisakiATK, {{"PaniLastATK", 0.8f}}},
      {15,
       &BPCondition::PLastATK,
       {{"PaniLastATK", 0},
        {"ChargeATK", 0.6f},
        {"ChargeATK", 0.7f},
        {"ChargeATK", 0.8f},
        {"ChargeATK", 0.9f},
        {"ChargeATK", 1.0f},
        {"ChargeATK", 1.1f}}},
      {16, &BPCondition::PSwordRain, {{"PaniSwordRain", 0}, {"Swords", 0.6f}}},
      {25, &BPCondition::Heal, {{"Heal", 0}}},
      {26, &BPCondition::PCyclone, {{"Wind", 1}}},
      {27, &BPCondition::PFireFall, {{"Fire", 0.2f}, {"Explosion", 1}}},
      {28,
       &BPCondition::PSander,
       {{"MasicCircleAppear", 0},
        {"Gather", 1},
        {"Thunder", 2.5f},
        {"Thunder", 3},
        {"Thunder", 3.5f}}},
      {29, &BPCondition::PSakura, {{"ChargeATK", 0.5f}}},
      {30, &BPCondition::PRainbow, {{"MasicCircleAppear", 0}, {"ShootingStar", 1}}},
      {31, &BPCondition::PSiSho, {{"ChargeATK", 0.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PlayerGame g(10, [&](SaveJson& s) { s.SaveDataClass.SaveSkillBuff[c.id] = 1; });
    // Discards what was recorded while the game was set up, so that only sounds after the press
    // are counted.
    g.audio.Take();
    const uint64_t pressed = g.game.time().step();
    (g.pc->*c.action)();
    // Five seconds reach past the latest cue, the third thunder at 3.5 s. An extra sound in that
    // span breaks the count below.
    g.game.Steps(5 * 60);
    std::vector<SoundPlay> plays = g.audio.Take();
    // An assertion rather than an expectation, because the loop indexes the cues by the number of
    // plays.
    ASSERT_EQ(plays.size(), c.cues.size());
    for (size_t i = 0; i < plays.size(); ++i) {
      EXPECT_EQ(plays[i].source, c.cues[i].source) << i;
      // The tolerance of 2.5 steps is about 0.042 s, under half the 0.1 s between charge sounds,
      // so one cannot pass for its neighbour.
      EXPECT_NEAR(static_cast<float>(plays[i].step - pressed) / 60, c.cues[i].at, 2.5f / 60) << i;
    }
  }
}

}  // namespace
}  // namespace mikiri
