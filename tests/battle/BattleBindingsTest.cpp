// The director binds what the battle scene built by name: a part missing from the scene is
// logged with its path, and the battle goes on without it where it can.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle/BOperation.h"
#include "battle/BattleFixture.h"
#include "player/BPCondition.h"
#include "scenes/BattleScene.h"

namespace mikiri {
namespace {

using test::BattleGame;

// The battle scene with some of its objects renamed, as a scene built wrong would be.
void StartWithout(BattleGame& g, std::vector<std::string> paths) {
  g.game().RegisterScene("Battle", [paths](Game& game) {
    BuildBattleScene(game);
    for (const std::string& path : paths) game.Find(path, true)->name += "Gone";
  });
  g.Start(11);
  g.game().Steps(3);
}

bool Logged(const BattleGame& g, const std::string& line) {
  return std::find(g.errors.begin(), g.errors.end(), line) != g.errors.end();
}

TEST(BattleBindings, AMissingPanelIsLoggedByPathAndTheBattleGoesOn) {
  BattleGame g;
  StartWithout(g, {"Canvas/BCPanel/BCPanelTx1", "AudioBox/Trumpet"});
  EXPECT_TRUE(Logged(g, "BOperation on BattleOperation: no object at Canvas/BCPanelTx1"));
  EXPECT_TRUE(Logged(g, "BOperation on BattleOperation: no object at AudioBox/Trumpet"));
  EXPECT_EQ(g.errors.size(), 2u) << g.errors.back();
  EXPECT_NE(g.game().FindWithTag("Enemy"), nullptr);  // the first monster came
  EXPECT_EQ(g.op().MAppearCount, 1);
}

TEST(BattleBindings, WithoutWhatTheSetUpNeedsTheBattleWaitsInsteadOfCrashing) {
  BattleGame g;
  StartWithout(g, {"Stage/background"});
  EXPECT_TRUE(Logged(g, "BOperation on BattleOperation: no object at Stage/background"));
  EXPECT_TRUE(
      Logged(g, "BOperation: the battle is not set up, its scene lacks what is logged above"));
  EXPECT_EQ(g.game().FindWithTag("Enemy"), nullptr);
  EXPECT_EQ(g.op().MAppearCount, 0);
}

TEST(BattleBindings, ThePlayerNamesEachMissingEffectAndPlaysOnWithoutIt) {
  BattleGame g;
  StartWithout(g, {"PEffectBox/PaniLastATK", "Player/PlayerSprite/Ptame"});
  EXPECT_TRUE(Logged(g, "BPCondition on Player: no object at PEffectBox/PaniLastATK"));
  EXPECT_TRUE(Logged(g, "BPCondition on Player: no object at Player/PlayerSprite/Ptame"));
  EXPECT_EQ(g.errors.size(), 2u) << g.errors.back();
  auto* player = g.game().FindWithTag("Player")->GetComponent<BPCondition>();
  EXPECT_EQ(player->LastATKOBj, nullptr);
  EXPECT_EQ(player->panilastATK, nullptr);
  // The effects it did find are bound and hidden as usual.
  ASSERT_NE(player->SwordRainObj, nullptr);
  EXPECT_FALSE(player->SwordRainObj->activeSelf());
  EXPECT_NE(player->BAniColliderScriptSwordRain, nullptr);
  EXPECT_NE(player->SwordRainAudio2, nullptr);
  EXPECT_NE(player->panisemicircle, nullptr);
  g.game().Steps(60);
}

}  // namespace
}  // namespace mikiri
