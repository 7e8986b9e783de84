#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "battle/BattleFixture.h"
#include "data/Skills.h"
#include "enemy/EStatus.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"
#include "player/BSkillButton.h"

namespace mikiri {
namespace {

constexpr float kStep = Time::kStep;

// The real battle of stage 11 with four equipped skills at one level, the monster held still.
struct SkillBattle : test::BattleGame {
  explicit SkillBattle(std::array<int32_t, 4> skills, int32_t level = 1) {
    for (size_t i = 0; i < 4; ++i) {
      slots()[kFirstSkillSlot + i] = skills[i];
      if (skills[i] > 0) save().SaveDataClass.SaveSkillBuff[skills[i]] = level;
    }
    Start(11, 1);
    game().Step();
    enemy().ESPEED = 0;
  }

  BPCondition& pc() { return *game().FindWithTag("Player")->GetComponent<BPCondition>(); }
  EStatus& enemy() { return *game().FindWithTag("Enemy")->GetComponent<EStatus>(); }
  static std::string Name(int slot) { return "Skill" + std::to_string(slot); }
  SceneObject& Object(int slot) { return *game().Find("Canvas/AllSkillButton/" + Name(slot)); }
  BSkillButton& Skill(int slot) { return *Object(slot).GetComponent<BSkillButton>(); }
  float Cover(int slot) {
    return Object(slot).Find("HydeImage")->GetComponent<Image>()->fillAmount;
  }
  Vec2 Centre(int slot) {
    auto* rt = Object(slot).GetComponent<RectTransform>();
    return rt->canvas()->CanvasToScreen(rt->rect().center());
  }
  // A finger on the button, and off again (somewhere else when `away`).
  void Down(int slot) { game().DispatchPointer({5, PointerEvent::Type::Down, Centre(slot)}); }
  void Up(int slot, bool away = false) {
    game().DispatchPointer({5, PointerEvent::Type::Up, away ? Vec2{5, 5} : Centre(slot)});
  }
  void TapSkill(int slot) {
    Down(slot);
    Up(slot);
  }
};

TEST(SkillButtons, TheDirectorsButtonsCarryTheirSlotsSkills) {
  SkillBattle b({3, 17, 26, 0});
  BPCondition& pc = b.pc();
  const std::array<int32_t, 4> ids{3, 17, 26, 0};
  BSkillButton* const found[] = {pc.BSkillButtonS1, pc.BSkillButtonS2, pc.BSkillButtonS3,
                                 pc.BSkillButtonS4};
  for (int slot = 1; slot <= 4; ++slot) {
    SCOPED_TRACE(slot);
    SceneObject& o = b.Object(slot);
    EXPECT_EQ(found[slot - 1], &b.Skill(slot));
    EXPECT_EQ(b.Skill(slot).SkillButtonID, ids[slot - 1]);
    EXPECT_NE(o.GetComponent<Button>(), nullptr);
    // What the keyboard's 1 to 4 press: the first object of that name.
    EXPECT_EQ(b.game().Find(SkillBattle::Name(slot)), &o);
    auto* cover = o.Find("HydeImage")->GetComponent<Image>();
    EXPECT_EQ(cover->fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(cover->fillAmount, 0);
    EXPECT_EQ(b.Skill(slot).HydeImage, cover);
    EXPECT_NE(o.Find("Image"), nullptr);
    EXPECT_EQ(b.Skill(slot).SkillAction, nullptr);  // bound on the first press
    EXPECT_FLOAT_EQ(b.Skill(slot).coolTime(), 5);
  }
  b.TapSkill(3);
  EXPECT_EQ(b.Skill(3).SkillAction, &BPCondition::PCyclone);
  EXPECT_FLOAT_EQ(b.Skill(3).coolTime(), 60);
  EXPECT_EQ(b.Skill(3).Player, b.game().FindWithTag("Player"));
  EXPECT_EQ(b.Skill(3).BPConditionScript, &pc);
}

// Every skill a button can hold, in a slot of its own, pressed with a finger at level 1: it
// fires, covers its button, refuses a second press, is ready after its cool-down, its cover
// empties over the catalogue's time, it refuses a press while the player cannot act (the
// cover stays), and fires again.
TEST(SkillButtons, EveryEquippedSkillFiresCoolsDownAndRefusesThroughItsButton) {
  struct Row {
    int32_t id;
    float cool;  // at level 1
    bool needsAct;
  };
  const std::vector<Row> rows = {
      {1, 4.7f, true}, {2, 4.7f, true},   {3, 10, true},     {4, 10, true},     {5, 10, true},
      {6, 4.9f, true}, {7, 4.9f, true},   {8, 4.9f, true},   {9, 25, true},     {10, 25, true},
      {11, 25, true},  {12, 19.3f, true}, {13, 19.3f, true}, {14, 19.3f, true}, {15, 1, true},
      {16, 10, true},  {25, 300, false},  {26, 60, true},    {27, 60, true},    {28, 60, true},
      {29, 60, true},  {30, 60, true},    {31, 30, true},
  };
  int n = 0;
  for (const Row& r : rows) {
    const int slot = n++ % 4 + 1;
    SCOPED_TRACE("SkillID " + std::to_string(r.id) + " on " + SkillBattle::Name(slot));
    std::array<int32_t, 4> skills{0, 0, 0, 0};
    skills[slot - 1] = r.id;
    SkillBattle b(skills);
    BPCondition& pc = b.pc();
    const float catalogue = SkillCatalogue()[r.id].CoolTime;

    b.TapSkill(slot);
    EXPECT_FALSE(pc.Skillcool[r.id]);
    EXPECT_EQ(pc.SkillNo, slot);
    EXPECT_FLOAT_EQ(b.Cover(slot), 1);
    EXPECT_FLOAT_EQ(b.Skill(slot).coolTime(), catalogue);
    const float stamina = pc.Stamina();
    b.TapSkill(slot);
    EXPECT_FLOAT_EQ(pc.Stamina(), stamina);
    EXPECT_FLOAT_EQ(b.Cover(slot), 1);

    int steps = 0;
    bool halfway = false;
    while (!pc.Skillcool[r.id] && steps < 20000) {
      b.game().Step();
      ++steps;
      if (!halfway && static_cast<float>(steps) * kStep >= catalogue / 2) {
        halfway = true;
        EXPECT_NEAR(b.Cover(slot), 0.5f, 0.02f);
      }
    }
    EXPECT_NEAR(static_cast<float>(steps) * kStep, r.cool, 2.5f * kStep);
    // The cover shows the catalogue's time whatever the level takes off.
    while (static_cast<float>(steps) * kStep < catalogue) {
      EXPECT_GT(b.Cover(slot), 0);
      b.game().Step();
      ++steps;
    }
    b.game().Step();
    EXPECT_FLOAT_EQ(b.Cover(slot), 0);
    // Back on the ground with the controls, a full gauge and hit points to spare.
    while (!(pc.PATKPossible && pc.PMovePossible && !pc.Jumping() && !pc.Hopping()))
      b.game().Step();
    pc.SetStamina(1);
    b.status().NHP = b.status().HP;
    const float cover = b.Cover(slot);
    if (r.needsAct) {
      pc.PATKPossible = false;
      b.TapSkill(slot);
      EXPECT_TRUE(pc.Skillcool[r.id]);
      EXPECT_FLOAT_EQ(b.Cover(slot), cover);
      pc.PATKPossible = true;
    }
    b.TapSkill(slot);
    EXPECT_FALSE(pc.Skillcool[r.id]);
    EXPECT_FLOAT_EQ(b.Cover(slot), 1);
  }
}

// The guard lasts from the press to the release; the release always gives the controls back,
// also after a refused press and with the finger let go elsewhere. It never covers its button.
TEST(SkillButtons, TheGuardIsHeldAndAlwaysReleased) {
  SkillBattle b({17, 0, 0, 0}, 10);
  BPCondition& pc = b.pc();
  b.Down(1);
  EXPECT_FLOAT_EQ(b.status().GuardDamageCut, 0.5f);
  EXPECT_FLOAT_EQ(b.status().GuardSTUp, 0);
  EXPECT_FALSE(pc.PATKPossible || pc.PMovePossible);
  b.game().Steps(30);
  EXPECT_FLOAT_EQ(b.status().GuardDamageCut, 0.5f);
  b.Up(1, true);
  EXPECT_FLOAT_EQ(b.status().GuardDamageCut, 1);
  EXPECT_FLOAT_EQ(b.status().GuardSTUp, 1);
  EXPECT_TRUE(pc.PATKPossible && pc.PMovePossible);
  EXPECT_FLOAT_EQ(b.Cover(1), 0);

  // Refused while a hit reaction plays; the release still hands everything back.
  pc.PAniDMOn = true;
  pc.PATKPossible = pc.PMovePossible = false;
  b.Down(1);
  EXPECT_FLOAT_EQ(b.status().GuardDamageCut, 1);
  EXPECT_FALSE(pc.PATKPossible);
  b.Up(1);
  EXPECT_TRUE(pc.PATKPossible && pc.PMovePossible);
  EXPECT_FLOAT_EQ(b.status().GuardSTUp, 1);

  // The keyboard's way: the button found by name, pressed and released with a pointer of its
  // own.
  pc.PAniDMOn = false;
  Button& key = *b.game().Find("Skill1")->GetComponent<Button>();
  ASSERT_TRUE(b.game().PressButton(key, 1000));
  EXPECT_FALSE(pc.PATKPossible);
  b.game().ReleaseButton(1000);
  EXPECT_TRUE(pc.PATKPossible);
}

// A press during a cool-down only marks the button; a button with no skill or a floor buff
// does nothing; the circle starts on the button pressed last.
TEST(SkillButtons, PressesThatFireNothing) {
  SkillBattle b({26, 27, 0, 18});
  BPCondition& pc = b.pc();
  const float stamina = pc.Stamina();
  const size_t routines = b.game().runningRoutines();
  for (int slot : {3, 4}) {
    b.TapSkill(slot);
    EXPECT_EQ(pc.SkillNo, slot);
    EXPECT_FLOAT_EQ(b.Cover(slot), 0);
    EXPECT_FLOAT_EQ(pc.Stamina(), stamina);
    EXPECT_EQ(b.game().runningRoutines(), routines);
    EXPECT_TRUE(pc.PATKPossible && pc.PMovePossible);
  }
  b.TapSkill(1);
  b.game().Steps(30);
  const float first = b.Cover(1);
  EXPECT_LT(first, 1);
  b.TapSkill(2);
  EXPECT_EQ(pc.SkillNo, 2);
  EXPECT_FLOAT_EQ(b.Cover(2), 1);
  EXPECT_FLOAT_EQ(b.Cover(1), first);
  pc.SetStamina(1);
  b.TapSkill(1);  // cooling down
  EXPECT_EQ(pc.SkillNo, 1);
  EXPECT_FLOAT_EQ(b.Cover(1), first);
  EXPECT_FLOAT_EQ(pc.Stamina(), 1);
  EXPECT_FLOAT_EQ(b.Cover(2), 1);
}

// With the time stopped (pause, talks) the cover and the cool-down stand still.
TEST(SkillButtons, TheCoverStandsStillWhileTimeIsStopped) {
  SkillBattle b({31, 0, 0, 0});
  b.TapSkill(1);
  b.game().Steps(60);
  const float cover = b.Cover(1);
  EXPECT_NEAR(cover, 1 - 1.f / 30, 1e-4f);
  b.game().SetTimeScale(0);
  b.game().Steps(40 * 60);
  EXPECT_FLOAT_EQ(b.Cover(1), cover);
  EXPECT_FALSE(b.pc().Skillcool[31]);
  b.game().SetTimeScale(1);
  b.game().Steps(29 * 60 + 2);
  EXPECT_TRUE(b.pc().Skillcool[31]);
  EXPECT_FLOAT_EQ(b.Cover(1), 0);
}

// At level 10 the advance slash is ready after 2 s while its cover still shows 3 s more; a
// press then fires it and covers the button anew.
TEST(SkillButtons, AShortenedCoolDownFiresUnderTheCover) {
  SkillBattle b({1, 0, 0, 0}, 10);
  BPCondition& pc = b.pc();
  b.TapSkill(1);
  b.game().Steps(2 * 60 + 2);
  EXPECT_TRUE(pc.Skillcool[1]);
  EXPECT_NEAR(b.Cover(1), 0.6f, 0.01f);
  b.TapSkill(1);
  EXPECT_FALSE(pc.Skillcool[1]);
  EXPECT_FLOAT_EQ(b.Cover(1), 1);
}

}  // namespace
}  // namespace mikiri
