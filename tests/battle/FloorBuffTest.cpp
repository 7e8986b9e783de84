/*
 * Drives the floor panels of a real battle scene and checks what arriving on them does to the
 * player's PStatus. The chosen buffs and levels go into the save before the scene loads, and each
 * test then walks the panels by name. Buffs 18 to 23 set all three factors, and 24 sets them to 1
 * and heals once for each panel that carries it.
 */
#include "battle/BFloorBuff.h"

#include <gtest/gtest.h>

#include "battle/BattleFixture.h"

namespace mikiri {
namespace {

using test::BattleGame;

// The panels of a real battle, with chosen buffs and levels.
struct FloorBuffBattle : BattleGame {
  // The ids come in the order A, C, B, so (18, 19, 24) puts the heal on B. They must be in the
  // save before Start builds the panels.
  FloorBuffBattle(int a, int c, int b, std::vector<std::pair<int, int>> levels = {}) {
    slots()[kPanelASlot] = a;
    slots()[kPanelCSlot] = c;
    slots()[kPanelBSlot] = b;
    for (auto [id, level] : levels)
      save().SaveDataClass.SaveSkillBuff[static_cast<size_t>(id)] = level;
    Start(11);
  }
  BFloorBuff& Panel(const char* name) {
    return *game().FindWithTag("Stage")->Find(name)->GetComponent<BFloorBuff>();
  }
  // What the player controller does on arriving on a panel.
  void Enter(const char* name) {
    BFloorBuff& panel = Panel(name);
    // Enter2DGet is asked only while the panel has no action. For an id outside the buffs it
    // leaves Enter2D empty, and the arrival then does nothing.
    if (!panel.Enter2D) panel.Enter2DGet();
    if (panel.Enter2D) panel.Enter2D();
  }
};

TEST(FloorBuff, EveryBuffSetsAllThreeFactors) {
  struct Case {
    int id, level;
    float atk, damageCut, stHealUp;
  };
  // The rows for 18 fit 1.10 plus 0.02 a level: 1.12 at level 1 and 1.3 at level 10.
  const Case cases[] = {
      {18, 1, 1.12f, 1, 1},     {18, 10, 1.3f, 1, 1},     {19, 1, 1, 0.88f, 1},
      {19, 10, 1, 0.7f, 1},     {20, 1, 1, 1, 1.03f},     {20, 10, 1, 1, 1.3f},
      {21, 1, 1.22f, 1.15f, 1}, {21, 10, 1.4f, 1.15f, 1}, {22, 1, 0.85f, 0.88f, 1},
      {22, 10, 0.85f, 0.7f, 1}, {23, 1, 1, 1.15f, 1.13f}, {23, 10, 1, 1.15f, 1.4f},
      {24, 5, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "buff " << c.id << " level " << c.level);
    FloorBuffBattle g(c.id, 18, 18, {{c.id, c.level}});
    PStatus& p = g.status();
    // A previous panel's factors are replaced, not multiplied.
    p.BuffATK = p.BuffDamageCut = p.BuffSTHealUp = 9;
    g.Enter("A");
    EXPECT_FLOAT_EQ(p.BuffATK, c.atk);
    EXPECT_FLOAT_EQ(p.BuffDamageCut, c.damageCut);
    EXPECT_FLOAT_EQ(p.BuffSTHealUp, c.stHealUp);
  }
}

TEST(FloorBuff, MovingBetweenPanelsReplacesTheFactors) {
  FloorBuffBattle g(18, 19, 20, {{18, 3}, {19, 3}});
  PStatus& p = g.status();
  g.Enter("A");
  EXPECT_FLOAT_EQ(p.BuffATK, 1.16f);
  EXPECT_FLOAT_EQ(p.BuffDamageCut, 1);
  g.Enter("C");
  EXPECT_FLOAT_EQ(p.BuffATK, 1);
  EXPECT_FLOAT_EQ(p.BuffDamageCut, 0.84f);
}

// 17 and 25 sit just outside the range 18 to 24. The factor of 2 set beforehand must survive.
TEST(FloorBuff, OutsideTheBuffsNoActionAndNoChange) {
  for (int id : {0, 1, 17, 25, 31, 99, -4}) {
    FloorBuffBattle g(id, 18, 18);
    EXPECT_EQ(g.Panel("A").FloorBuffID, id);
    PStatus& p = g.status();
    p.BuffATK = 2;
    g.Panel("A").Enter2DGet();
    EXPECT_FALSE(g.Panel("A").Enter2D) << id;
    EXPECT_FLOAT_EQ(p.BuffATK, 2);
  }
}

TEST(FloorBuff, HealActsOnThePanelsFirstArrivalOnly) {
  struct Case {
    int level;
    float before, after;  // NHP out of an HP the test sets to 100
  };
  // With HP at 100 the rows fit a heal of 50 plus 5 a level, capped at HP: at level 1, 20 becomes
  // 75 and 60 stops at 100.
  const Case cases[] = {{1, 20, 75}, {1, 60, 100}, {10, 1, 100}, {0, 10, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    FloorBuffBattle g(18, 19, 24, {{24, c.level}});
    PStatus& p = g.status();
    p.HP = 100;
    p.NHP = c.before;
    g.Enter("B");
    EXPECT_FLOAT_EQ(p.NHP, c.after);
    EXPECT_EQ(g.TextOf("HPTx"), HpText(c.after, 100));
    p.NHP = 10;
    g.Enter("C");
    g.Enter("B");  // later arrivals only reset the factors
    EXPECT_FLOAT_EQ(p.NHP, 10);
    EXPECT_FLOAT_EQ(p.BuffDamageCut, 1);
  }
}

// A and B carry the same buff, but each keeps its own single use: both lift 10 to 65, and a second
// visit to either adds nothing.
TEST(FloorBuff, TwoHealPanelsHealOnceEach) {
  FloorBuffBattle g(24, 18, 24, {{24, 1}});
  PStatus& p = g.status();
  p.HP = 100;
  p.NHP = 10;
  g.Enter("A");
  EXPECT_FLOAT_EQ(p.NHP, 65);
  p.NHP = 10;
  g.Enter("B");
  EXPECT_FLOAT_EQ(p.NHP, 65);
  p.NHP = 10;
  g.Enter("A");
  g.Enter("B");
  EXPECT_FLOAT_EQ(p.NHP, 10);
}

TEST(FloorBuff, HealAtFullHitPointsUsesItUp) {
  FloorBuffBattle g(18, 24, 18, {{24, 10}});
  PStatus& p = g.status();
  p.NHP = p.HP;
  g.Enter("C");  // the battle's start
  p.NHP = 1;
  g.Enter("C");
  EXPECT_FLOAT_EQ(p.NHP, 1);
}

}  // namespace
}  // namespace mikiri
