// The loadout editor through the real pointer path: slots, the owned and all-skills lists, the
// description popup, tap versus scroll, and the choice reaching the next battle.
#include <gtest/gtest.h>

#include "battle/BOperation.h"
#include "data/Skills.h"
#include "map/MSkillIDStorage.h"
#include "map/MapFixture.h"

namespace mikiri {
namespace {

using test::MapGame;

constexpr int kHold = 61;  // steps: just over a second

struct Loadout : MapGame {
  Loadout() {
    Open();
    Tap("SkillMenuButton");
  }
  MSkillIDStorage& Item(const std::string& name) {
    return *Object(name)->GetComponent<MSkillIDStorage>();
  }
  bool AnyFlag() {
    for (int no = 1; no <= 7; ++no)
      if (*map().SlotFlag(no)) return true;
    return false;
  }
};

TEST(Loadout, ANewGameListsItsOwnedSkillsAndBuffsInOrder) {
  Loadout g;
  EXPECT_TRUE(g.Shown("SkillPanel"));
  EXPECT_EQ(g.TextOf("Skill1Tx"), "Aスラッシュ");
  EXPECT_EQ(g.TextOf("Skill2Tx"), "ガード");
  g.Tap("Skill2Button");
  EXPECT_TRUE(g.Shown("SkillViewArea"));
  EXPECT_TRUE(g.map().Skill2Change);
  EXPECT_EQ(g.List("SkillScroll").entries(), (std::vector<int32_t>{1, 2, 3, 6, 17}));
  EXPECT_EQ(g.TextOf("SkillItem17/Text"), "ガード");
  EXPECT_EQ(g.TextOf("SkillItem17/Text/SLvTx"), "Lv1");
  g.Tap("SkillViewAreaBackButton");
  EXPECT_FALSE(g.AnyFlag());

  g.Tap("BuffMenuButton");
  EXPECT_EQ(g.TextOf("AdvanceTx"), "ATKUP");
  EXPECT_EQ(g.TextOf("CenterTx"), "ダメージカット");
  EXPECT_EQ(g.TextOf("BackTx"), "ATKUP");
  g.Tap("CenterButton");
  EXPECT_TRUE(g.map().CenterBuffChange);
  EXPECT_EQ(g.List("BuffScroll").entries(), (std::vector<int32_t>{18, 19, 20}));
}

TEST(Loadout, AShortTapOnAnItemFillsTheSlotAndTheBattleUsesIt) {
  Loadout g;
  g.Tap("Skill4Button");
  g.Tap("SkillItem3");
  EXPECT_FALSE(g.Shown("SkillViewArea"));
  EXPECT_EQ(g.map().Skill4No, 3);
  EXPECT_EQ(g.slots()[37], 3);
  EXPECT_EQ(g.TextOf("Skill4Tx"), "チャージスラッシュ");
  EXPECT_FALSE(g.AnyFlag());
  // The same skill may sit in two slots.
  g.Tap("Skill1Button");
  g.Tap("SkillItem3");
  EXPECT_EQ(g.slots()[34], 3);

  g.Tap("BuffMenuButton");
  g.Tap("BackButton");
  g.Tap("BuffItem20");
  EXPECT_EQ(g.map().BackBuffNo, 20);
  EXPECT_EQ(g.slots()[40], 20);
  EXPECT_EQ(g.TextOf("BackTx"), "スタミナUP");

  // The next battle builds its buttons and panels from it.
  g.Tap("StageMenuButton");
  g.Tap("Stage1");
  g.Tap("Difficulty1");
  EXPECT_EQ(g.MainOnDisk().SaveDataValue[37], 3);
  g.game().Step();
  ASSERT_EQ(g.game().sceneName(), "Battle");
  auto* op = g.game().FindWithTag("BattleOperation")->GetComponent<BOperation>();
  EXPECT_EQ(op->Skill1ID, 3);
  EXPECT_EQ(op->Skill4ID, 3);
  EXPECT_EQ(g.slots()[40], 20);
}

// Holding for more than a second shows the description instead of choosing.
TEST(Loadout, AHoldShowsTheDescriptionAndChoosesNothing) {
  Loadout g;
  g.Hold("Skill1Button", kHold);
  EXPECT_TRUE(g.Shown("SkillDescPanel"));
  EXPECT_EQ(g.TextOf("SkillDescNameTx"), "Aスラッシュ");
  EXPECT_EQ(g.TextOf("SkillDescTx"), FindSkill(1)->SkillDesc);
  EXPECT_EQ(g.TextOf("SkillDescLvTx"), "ノーマル    所持 Lv1");
  EXPECT_FALSE(g.Shown("SkillViewArea"));
  g.TapAt({20, 20});  // around the popup
  EXPECT_FALSE(g.Shown("SkillDescPanel"));

  // A press let go before the second is a plain tap.
  g.Hold("Skill1Button", 50);
  EXPECT_FALSE(g.Shown("SkillDescPanel"));
  EXPECT_TRUE(g.Shown("SkillViewArea"));

  // In the list: held, the item shows its description; the release chooses nothing.
  g.Hold("SkillItem6", kHold);
  EXPECT_TRUE(g.Shown("SkillDescPanel"));
  EXPECT_EQ(g.TextOf("SkillDescNameTx"), "ジャンプスラッシュ");
  EXPECT_EQ(g.map().Skill1No, 1);
  EXPECT_TRUE(g.Shown("SkillViewArea"));
  EXPECT_FALSE(g.Item("SkillItem6").Desc);
  g.Tap("SkillDescCloseButton");
  g.Tap("SkillItem6");  // the next short tap chooses
  EXPECT_EQ(g.map().Skill1No, 6);
}

// A slot held and let go somewhere else: before the second nothing at all, after it the
// popup that was already up, whole.
TEST(Loadout, ASlotLetGoElsewhereOpensNothingHalfway) {
  Loadout g;
  const Vec2 at = g.At("Skill3Button"), away = g.At("Skill1Button");
  g.Down(at);
  g.game().Steps(20);
  g.Move(away);
  g.Up(away);
  g.game().Steps(kHold);
  EXPECT_FALSE(g.Shown("SkillDescPanelBackButton"));
  EXPECT_FALSE(g.Shown("SkillViewArea"));
  EXPECT_FALSE(g.map().SkillBuffDescription);

  g.Down(at);
  g.game().Steps(kHold);
  EXPECT_TRUE(g.Shown("SkillDescPanel"));
  g.Move(away);
  g.Up(away);
  EXPECT_TRUE(g.Shown("SkillDescPanel"));
  EXPECT_TRUE(g.Shown("SkillDescCloseButton"));
  EXPECT_FALSE(g.Shown("SkillViewArea"));
  EXPECT_FALSE(g.AnyFlag());
}

// Tap versus scroll: a finger that moves more than a pixel scrolls the list and chooses
// nothing.
TEST(Loadout, AMoveOfMoreThanAPixelScrollsAndChoosesNothing) {
  Loadout g;
  g.levels()[4] = 2;
  g.levels()[9] = 1;
  g.levels()[12] = 5;
  g.Tap("Skill2Button");  // the list is filled afresh: eight skills, more than fit
  ASSERT_EQ(g.List("SkillScroll").entries().size(), 8u);
  struct Case {
    float dy;
    bool chooses;
  };
  for (const Case c :
       {Case{0, true}, Case{1, true}, Case{-1, true}, Case{1.5f, false}, Case{-12, false}}) {
    SCOPED_TRACE(::testing::Message() << "dy " << c.dy);
    g.map().Skill2No = 17;
    if (!g.Shown("SkillViewArea")) g.Tap("Skill2Button");
    g.Object("SkillScroll")->GetComponent<ScrollView>()->ScrollTo(0);
    const Vec2 at = g.At("SkillItem2");
    g.Down(at);
    g.Move(at + Vec2{0, c.dy});
    g.Up(at + Vec2{0, c.dy});
    EXPECT_EQ(g.map().Skill2No, c.chooses ? 2 : 17);
    EXPECT_EQ(g.Shown("SkillViewArea"), !c.chooses);
  }
  // A long drag moves the rows with the finger.
  ScrollView& list = *g.Object("SkillScroll")->GetComponent<ScrollView>();
  list.ScrollTo(0);
  EXPECT_FALSE(g.Shown("SkillItem9"));
  const Vec2 at = g.At("SkillItem3");
  g.Down(at);
  for (int i = 1; i <= 8; ++i) g.Move(at + Vec2{0, -10.f * i});
  g.Up(at + Vec2{0, -80});
  EXPECT_NEAR(list.offset(), 50, 0.01);  // 80 pixels are 50 canvas units
  EXPECT_TRUE(g.Shown("SkillItem9"));
  // And the wheel.
  g.game().DispatchWheel(at, {0, 1});
  EXPECT_NEAR(list.offset(), 0, 0.01);
}

// After a hold that showed the description, a release that was a scroll leaves Desc set: the
// item's next short tap only clears it.
TEST(Loadout, AScrollAfterTheDescriptionKeepsItsMark) {
  Loadout g;
  g.Tap("Skill3Button");
  const Vec2 at = g.At("SkillItem2");
  g.Down(at);
  g.game().Steps(kHold);
  ASSERT_TRUE(g.Shown("SkillDescPanel"));
  g.Move(at + Vec2{0, 20});
  g.Up(at + Vec2{0, 20});
  EXPECT_TRUE(g.Item("SkillItem2").Desc);
  g.Tap("SkillDescCloseButton");
  g.Object("SkillScroll")->GetComponent<ScrollView>()->ScrollTo(0);
  g.Tap("SkillItem2");
  EXPECT_EQ(g.map().Skill3No, 3);
  EXPECT_FALSE(g.Item("SkillItem2").Desc);
  g.Tap("SkillItem2");
  EXPECT_EQ(g.map().Skill3No, 2);
}

// Every way of closing a list clears the slot it was for, so the all-skills list (which holds
// skills the player does not own) can never fill it.
TEST(Loadout, ClosingAListLeavesNoSlotToFill) {
  Loadout g;
  struct Close {
    const char* what;
    void (*close)(Loadout&);
  };
  const Close closes[] = {
      {"the dimmed area",
       [](Loadout& l) {
         l.TapAt({60, 300});
       }},
      {"the back button", [](Loadout& l) { l.Tap("SkillViewAreaBackButton"); }},
      {"another panel",
       [](Loadout& l) {
         l.Tap("BuffMenuButton");
         l.Tap("SkillMenuButton");
       }},
  };
  for (const Close& c : closes) {
    SCOPED_TRACE(c.what);
    g.Tap("Skill1Button");
    ASSERT_TRUE(g.map().Skill1Change);
    c.close(g);
    EXPECT_FALSE(g.Shown("SkillViewArea"));
    EXPECT_FALSE(g.AnyFlag());
    g.Object("AllSkillScroll")->GetComponent<ScrollView>()->ScrollToItem(12);
    g.Tap("AllSkillItem12");  // 切り裂き, not owned
    EXPECT_EQ(g.map().Skill1No, 1);
    EXPECT_TRUE(g.Shown("AllSkillScroll"));
  }
}

TEST(Loadout, TheAllSkillsListFollowsTheProgressAndShowsRarities) {
  struct Case {
    int32_t cleared;
    int32_t last;
  };
  for (const Case c : {Case{9, 25}, Case{45, 29}, Case{65, 31}}) {
    MapGame g;
    g.slots()[0] = c.cleared;
    g.Open();
    g.Tap("SkillMenuButton");
    EXPECT_EQ(g.List("AllSkillScroll").entries().back(), c.last) << c.cleared;
  }
  Loadout g;
  ScrollView& list = *g.Object("AllSkillScroll")->GetComponent<ScrollView>();
  EXPECT_EQ(g.TextOf("AllSkillItem0/NameTx"), "獲得できるスキル一覧");
  EXPECT_EQ(g.TextOf("AllSkillItem0/NameTx/RareTx"), "レア度");
  EXPECT_EQ(g.TextOf("AllSkillItem1/NameTx/RareTx"), "ノーマル");
  // The heading's name stands 45 units left of the others.
  auto x = [&](const char* item) {
    return g.Object(item)->Find("NameTx")->GetComponent<RectTransform>()->rect().x;
  };
  EXPECT_FLOAT_EQ(x("AllSkillItem1") - x("AllSkillItem0"), 45);
  list.ScrollToItem(16);
  const Text* rare = g.Object("AllSkillItem16/NameTx/RareTx")->GetComponent<Text>();
  EXPECT_EQ(rare->text, "Sレア");
  EXPECT_EQ(rare->color, Color::Rgb(0xffae00));
  EXPECT_EQ(rare->fontStyle, FontStyle::Italic);
  EXPECT_EQ(rare->fontSize, 25);
  list.ScrollToItem(13);
  EXPECT_EQ(g.TextOf("AllSkillItem13/NameTx/RareTx"), "レア");
  // Back at the top, a cell reused for a normal entry has lost the gold.
  list.ScrollTo(0);
  for (int id = 1; id <= 8; ++id) {
    const Text* t =
        g.Object("AllSkillItem" + std::to_string(id) + "/NameTx/RareTx")->GetComponent<Text>();
    EXPECT_EQ(t->fontStyle, FontStyle::Normal) << id;
    EXPECT_NE(t->color, Color::Rgb(0xffae00)) << id;
  }
  // The heading shows no description; the icons follow the catalogue (none for the heading).
  g.Hold("AllSkillItem0", kHold);
  EXPECT_FALSE(g.Shown("SkillDescPanelBackButton"));
  EXPECT_EQ(g.Object("AllSkillItem0/Image")->GetComponent<Image>()->color.a, 0);
  EXPECT_EQ(g.Object("AllSkillItem2/Image")->GetComponent<Image>()->sprite.path,
            "SkillIcon/BackATK");
  g.Hold("AllSkillItem2", kHold);
  EXPECT_EQ(g.TextOf("SkillDescNameTx"), "Bスラッシュ");
}

// The gacha may add entries while the map is open: a list opened again shows them.
TEST(Loadout, TheOwnedListsAreListedAfreshAtEachOpening) {
  Loadout g;
  g.Tap("Skill1Button");
  g.TapAt({60, 300});
  g.levels()[16] = 1;
  g.levels()[3] = 4;
  g.Tap("Skill1Button");
  EXPECT_EQ(g.List("SkillScroll").entries(), (std::vector<int32_t>{1, 2, 3, 6, 16, 17}));
  EXPECT_EQ(g.TextOf("SkillItem3/Text/SLvTx"), "Lv4");
  g.Object("SkillScroll")->GetComponent<ScrollView>()->ScrollToItem(4);
  g.Tap("SkillItem16");
  EXPECT_EQ(g.slots()[34], 16);
}

}  // namespace
}  // namespace mikiri
