/*
 * Pins down how experience becomes a level and how the level sets attack and hit points. The first
 * two tests call free functions directly; the others build a small battle scene in which PStatus
 * takes its numbers from the save and shows them on the canvas. LevelUpCheck then carries a later
 * change of experience over to level, stats, slider and text.
 */
#include "data/PStatus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "data/DataFixture.h"

namespace mikiri {
namespace {

TEST(PlayerLevel, FollowsTheLogarithmOfExperience) {
  struct Row {
    int32_t exp;
    int32_t lv;
    float atk;
    float hp;
  };
  const Row rows[] = {
      {10, 10, 10, 100}, {11, 10, 10, 100},  {12, 11, 10.5f, 110},
      {15, 12, 11, 120}, {100, 20, 15, 200}, {1000, 30, 20, 300},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(LevelFromExp(r.exp), r.lv) << r.exp;
    EXPECT_EQ(LevelFromExp(r.exp) - 9, r.lv - 9) << r.exp;
  }
  // Thresholds 1.25^n rounded up, taken from exact arithmetic. 1.25^82 lies only 0.004
  // above a whole number, the closest call in the range of experience.
  struct Edge {
    int32_t exp;
    int32_t lv;
  };
  // Neighbouring rows straddle a threshold: 1.25^20 is about 86.7, so 86 gives 19 and 87 gives 20.
  // Zero and negative experience give level 0, and going from 1 to 2 jumps to level 3 because
  // 1.25^3 is about 1.95.
  const Edge edges[] = {
      {std::numeric_limits<int32_t>::min(), 0},
      {-5, 0},
      {0, 0},
      {1, 0},  // 1.25^0 exactly
      {2, 3},
      {86, 19},
      {87, 20},
      {807, 29},
      {808, 30},
      {70064, 49},
      {70065, 50},
      {88434366, 81},
      {88434367, 82},
      {1029511517, 92},
      {1029511518, 93},
      {2010764683, 95},
      {2010764684, 96},
      {std::numeric_limits<int32_t>::max(), 96},
  };
  for (const Edge& e : edges) EXPECT_EQ(LevelFromExp(e.exp), e.lv) << e.exp;
}

TEST(PlayerLevel, HitPointText) {
  struct Row {
    float nhp, hp;
    const char* text;
  };
  // Fractions are cut off, not rounded, so 73.9 reads 73. Values below zero show as 0, and
  // negative zero must not print a minus sign.
  const Row rows[] = {
      {73.9f, 110, "73 / 110"}, {110, 110, "110 / 110"},  {0.5f, 100, "0 / 100"},
      {0, 100, "0 / 100"},      {-12.5f, 120, "0 / 120"}, {-0.f, 100, "0 / 100"},
  };
  for (const Row& r : rows) EXPECT_EQ(HpText(r.nhp, r.hp), r.text) << r.nhp;
  EXPECT_EQ(CurrencyText(250, 3), "250\n3");
}

// The parts of a battle scene the player status binds to.
struct Battle : test::DataGame {
  Slider* hp = nullptr;
  Text* hpText = nullptr;
  Text* gold = nullptr;
  PStatus* status = nullptr;

  explicit Battle(int32_t exp) {
    // Boot comes first because save is null until the title scene has loaded. The slots are filled
    // before PStatus is added, since the tests read its numbers without running a frame.
    Boot();
    save->SaveDataClass.SaveDataValue[kExpSlot] = exp;
    save->SaveDataClass.SaveDataValue[kGoldSlot] = 250;
    save->SaveDataClass.SaveDataValue[kDaiaSlot] = 3;
    SceneObject& canvas = game.CreateObject("Canvas");
    canvas.tag = "Canvas";
    canvas.AddComponent<Canvas>();
    SceneObject& hpSlider = game.CreateObject("HPSlider", &canvas);
    hp = &hpSlider.AddComponent<Slider>();
    hpText = &game.CreateObject("HPTx", &hpSlider).AddComponent<Text>();
    game.CreateObject("SPSlider", &canvas).AddComponent<Slider>();
    gold = &game.CreateObject("GDTx", &canvas).AddComponent<Text>();
    SceneObject& player = game.CreateObject("Player");
    player.tag = "Player";
    status = &player.AddComponent<PStatus>();
    game.AwakeSubtree(canvas);
    game.AwakeSubtree(player);
  }
};

TEST(PlayerStatus, SetUpFromTheSave) {
  Battle b(12);
  const PStatus& p = *b.status;
  EXPECT_EQ(p.DataObject, b.data);
  EXPECT_EQ(p.SavejsonScript, b.save);
  EXPECT_EQ(p.HPSlider, b.hp);
  EXPECT_EQ(p.HpTx, b.hpText);
  EXPECT_EQ(p.GDTx, b.gold);
  EXPECT_NE(p.SPSlider, nullptr);
  EXPECT_EQ(p.exp, 12);
  // 1.25^11 is about 11.6, so 12 experience gives level 11, hence attack 11 * 0.5 + 5 = 10.5 and
  // 110 hit points.
  EXPECT_EQ(p.Lv, 11);
  EXPECT_EQ(p.NLv, 11);
  EXPECT_FLOAT_EQ(p.ATK, 10.5f);
  EXPECT_FLOAT_EQ(p.SumATK, p.ATK);  // every factor is still 1
  EXPECT_FLOAT_EQ(p.HP, 110);
  EXPECT_FLOAT_EQ(p.NHP, 110);
  EXPECT_EQ(b.gold->text, "250\n3");
}

TEST(PlayerStatus, LevelUpHealsTenNotToFull) {
  struct Case {
    int32_t expBefore, expAfter;
    float nhpBefore;
    bool levelUp;
    int32_t lv;
    float nhp, hp;
    const char* text;
  };
  // A level-up adds 10 to the current hit points, capped at the new maximum: 105 + 10 stops at
  // 110. Without a level-up the text stays empty, as the check leaves it alone.
  const Case cases[] = {
      {10, 12, 5, true, 11, 15, 110, "15 / 110"},
      {10, 11, 5, false, 10, 5, 100, ""},          // still below 1.25^11
      {10, 15, 5, true, 12, 15, 120, "15 / 120"},  // two levels, one heal
      {10, 12, 105, true, 11, 110, 110, "110 / 110"},
  };
  for (const Case& c : cases) {
    Battle b(c.expBefore);
    PStatus& p = *b.status;
    p.NHP = c.nhpBefore;
    // A factor other than 1 shows that the level-up recomputes SumATK with it: at level 11, 10.5 *
    // 2 = 21.
    p.ATKMagnification = 2;
    p.exp = c.expAfter;
    EXPECT_EQ(p.LevelUpCheck(), c.levelUp) << c.expAfter;
    EXPECT_EQ(p.Lv, c.lv);
    EXPECT_EQ(p.NLv, c.lv);
    EXPECT_FLOAT_EQ(p.NHP, c.nhp);
    EXPECT_FLOAT_EQ(p.HP, c.hp);
    EXPECT_EQ(b.hpText->text, c.text);
    if (c.levelUp) {
      EXPECT_FLOAT_EQ(b.hp->value, c.nhp / c.hp);
      EXPECT_FLOAT_EQ(p.ATK, c.lv * 0.5f + 5);
      EXPECT_FLOAT_EQ(p.SumATK, p.ATK * 2);
    }
  }
}

}  // namespace
}  // namespace mikiri
