/*
 * Checks the skill table that saved ids index into: 32 entries, each at the position of its own
 * id, with shared rules for all and exact text and numbers for a selection. Lookup by id must hand
 * out entries of that one table and give null outside it.
 */
#include "data/Skills.h"

#include <gtest/gtest.h>

#include <string>

namespace mikiri {
namespace {

TEST(Skills, CatalogueHasEveryEntryAtItsId) {
  const std::span<const SkillData> skills = SkillCatalogue();
  ASSERT_EQ(skills.size(), 32u);
  for (size_t i = 0; i < skills.size(); ++i) {
    const SkillData& s = skills[i];
    // Compares addresses, not contents, so a lookup that returned a copy would fail.
    EXPECT_EQ(FindSkill(static_cast<int32_t>(i)), &s);
    EXPECT_EQ(s.SkillID, static_cast<int32_t>(i));
    EXPECT_EQ(s.SPCost, 0.f) << i;
    EXPECT_EQ(s.ATKUP, 1.f) << i;
    EXPECT_EQ(s.StaminaCut, 1.f) << i;
    EXPECT_EQ(s.SkillSum, i == 0 ? 0 : 1) << i;
    EXPECT_FALSE(s.SkillName.empty()) << i;
    // Lines break with CR LF only.
    for (size_t at = s.SkillDesc.find('\n'); at != std::string::npos;
         at = s.SkillDesc.find('\n', at + 1))
      EXPECT_TRUE(at > 0 && s.SkillDesc[at - 1] == '\r') << i;
    // Entry 0 stands for no skill, so it is exempt from having an icon and a usable type.
    if (i > 0) {
      // Adding the two answers and expecting 1 means exactly one is true: a type that is both
      // skill and buff gives 2, and an unknown type gives 0.
      EXPECT_EQ(IsSkillType(s.SkillType) + IsBuffType(s.SkillType), 1) << i;
      EXPECT_FALSE(s.TexturePath.empty()) << i;
    }
  }
}

TEST(Skills, AnIdOutsideTheCatalogueFindsNothing) {
  // -1 and 32 lie directly outside the valid range of 0 to 31, where an off-by-one bound would let
  // them in.
  for (int32_t id : {-1, -4, 32, 99}) EXPECT_EQ(FindSkill(id), nullptr) << id;
  // The same table every time: nothing refills or copies it.
  EXPECT_EQ(SkillCatalogue().data(), SkillCatalogue().data());
}

TEST(Skills, EntriesReadAsWritten) {
  const std::span<const SkillData> skills = SkillCatalogue();
  struct Row {
    int id;
    int type;
    const char* name;
    const char* icon;
    float coolTime;
  };
  // Each row is looked up by its id, so it checks position as well as content.
  const Row rows[] = {
      {0, 0, "獲得できるスキル一覧", "", 0},
      {1, 1, "Aスラッシュ", "SkillIcon/AdvanceATK", 5},
      {7, 1, "Aジャンプスラッシュ", "SkillIcon/AJumpATK1", 5},
      {15, 3, "ラストアタック", "SkillIcon/LastATK", 1},
      {16, 5, "ソードダンス", "SkillIcon/SwordRain", 10},
      {17, 1, "ガード", "SkillIcon/Garde", 0},
      {22, 2, "ダメージカットUPATKDOWN", "FloorIcon/FloorDMGCutUpATKDown", 1},
      // The two heals share a name: 24 is the floor buff, 25 the skill.
      {24, 6, "ヒール", "FloorIcon/FloorHeal", 1},
      {25, 5, "ヒール", "SkillIcon/Heal", 300},
      {26, 3, "サイクロン", "SkillIcon/GrasslandSkill", 60},
      {31, 3, "師匠", "SkillIcon/DarknessSkill", 30},  // its help text says 60
  };
  for (const Row& r : rows) {
    const SkillData& s = skills[r.id];
    EXPECT_EQ(s.SkillType, r.type) << r.id;
    EXPECT_EQ(s.SkillName, r.name) << r.id;
    EXPECT_EQ(s.TexturePath, r.icon) << r.id;
    EXPECT_EQ(s.CoolTime, r.coolTime) << r.id;
  }
  EXPECT_EQ(skills[0].SkillDesc, "NoSkill");
  // The text states its own figures, here 5 seconds, separately from the CoolTime field. Changing
  // one does not update the other, so both are pinned.
  EXPECT_EQ(skills[1].SkillDesc,
            "最前列に移動して攻撃する\r\nLvが上がるごとにクールタイム減少\r\nダメージ倍率:50%\r\n"
            "消費スタミナ:20\r\nクールタイム:5秒\r\nMaxLvクールタイム:3秒");
  EXPECT_EQ(skills[17].SkillDesc,
            "ガードする\r\nLvが上がるごとにダメージカット率UP\r\nダメージカット率:30%\r\n"
            "MaxLvダメージカット率:50%");
  EXPECT_EQ(skills[24].SkillDesc,
            "HPを一度だけ回復する\r\nLvが上がるごとに回復量UP\r\n回復量:50%\r\nMaxLv回復量:100%");
  EXPECT_EQ(skills[25].SkillDesc,
            "HPを回復する\r\nLvが上がるごとに回復量UP\r\n回復量:20%\r\nMaxLv回復量:50%");
  // This text and the row above are checked as they stand, 60 in the words and 30 in the field;
  // editing either one alone fails here.
  EXPECT_EQ(skills[31].SkillDesc,
            "闇ステージのボススキルを発動する\r\nLvが上がるごとにダメージUP\r\nダメージ倍率:1000%"
            "\r\n消費スタミナ:50\r\nクールタイム:60秒\r\nMaxLvダメージ倍率:1500%");
}

}  // namespace
}  // namespace mikiri
