// Keys press the on-screen buttons by name through the battle's table, held while the key is.
#include <gtest/gtest.h>

#include "app/BattleState.h"
#include "app/Session.h"
#include "platform/KeyBindings.h"
#include "scenes/SceneKeys.h"
#include "sdl/SdlFixture.h"

namespace mikiri {
namespace {

// A canvas with the battle's buttons and key table, without loading the battle scene. The tests
// press and release through keys, then read the finished clicks by name and in order from clicks.
struct Controls : test::SdlFixture {
  SceneObject* canvas;
  std::vector<std::string> clicks;
  KeyPresses keys;
  Controls() {
    canvas = &AddCanvas("Canvas");
    game.CreateObject("Keys").AddComponent<KeyBindings>().rows = BattleKeys();
    for (const char* name :
         {"LeftButton", "RightButton", "UpButton", "ATKButton", "Skill1", "Skill2", "Skill3",
          "Skill4", "PauseButton", "TimeStopButton", "BTalkingPanel"})
      AddButton(*canvas, name);
  }
  Button& AddButton(SceneObject& parent, const std::string& name) {
    SceneObject& o = AddUi(parent, name, {0, 0}, {10, 10});
    auto& b = o.AddComponent<Button>();
    // The name is captured by value because the constructor passes a temporary string that is gone
    // before the button fires.
    b.onClick.push_back([this, name] { clicks.push_back(name); });
    return b;
  }
  // The true makes hidden objects count, which the pause test needs to show its button again. The
  // result is not checked for null, so the name must exist.
  Button& ButtonOf(const char* name) { return *game.Find(name, true)->GetComponent<Button>(); }
};

TEST(KeyBindings, EachKeyHoldsItsButtonUntilReleased) {
  const struct {
    const char* key;
    const char* button;
  } cases[] = {
      {"Left", "LeftButton"}, {"Right", "RightButton"},
      {"Up", "UpButton"},     {"Z", "ATKButton"},
      {"Space", "ATKButton"}, {"1", "Skill1"},
      {"2", "Skill2"},        {"3", "Skill3"},
      {"4", "Skill4"},        {"Return", "BTalkingPanel"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    // A fresh fixture for each key, so clicks holds that key's click alone.
    Controls f;
    EXPECT_TRUE(f.keys.Press(f.game, c.key));
    f.game.Steps(3);
    EXPECT_TRUE(f.ButtonOf(c.button).pressed()) << "held over steps, as the guard needs";
    // The click comes with the release: a button that is held down has not fired yet.
    EXPECT_TRUE(f.clicks.empty());
    f.keys.Release(f.game, c.key);
    EXPECT_FALSE(f.ButtonOf(c.button).pressed());
    EXPECT_EQ(f.clicks, std::vector<std::string>{c.button});
  }
}

TEST(KeyBindings, KeysAndFingersHoldButtonsIndependently) {
  Controls f;
  // The guard on 1 stays held while Z and Space attack and a finger steps.
  f.keys.Press(f.game, "1");
  f.keys.Press(f.game, "Z");
  f.keys.Press(f.game, "Space");
  // The 1 is the id of this hold; ReleaseButton(1) below must name the same one to end it.
  EXPECT_TRUE(f.game.PressButton(f.ButtonOf("LeftButton"), 1));
  f.keys.Release(f.game, "Z");
  EXPECT_TRUE(f.ButtonOf("ATKButton").pressed()) << "Space still holds it";
  f.game.ReleaseButton(1);
  EXPECT_TRUE(f.ButtonOf("Skill1").pressed());
  f.keys.Release(f.game, "Space");
  f.keys.Release(f.game, "1");
  EXPECT_FALSE(f.ButtonOf("ATKButton").pressed());
  EXPECT_FALSE(f.ButtonOf("Skill1").pressed());
}

TEST(KeyBindings, PauseKeyTakesWhicheverControlIsShown) {
  for (const char* key : {"P", "Escape"}) {
    SCOPED_TRACE(key);
    Controls f;
    f.ButtonOf("PauseButton").object().SetActive(false);  // playing: only the pause control
    f.keys.Press(f.game, key);
    f.keys.Release(f.game, key);
    EXPECT_EQ(f.clicks, std::vector<std::string>{"TimeStopButton"});
    // TimeStopButton is still shown as well, so the click on PauseButton proves that it is
    // preferred when both could take the key.
    f.ButtonOf("PauseButton").object().SetActive(true);  // paused: the resume button shows
    f.keys.Press(f.game, key);
    f.keys.Release(f.game, key);
    EXPECT_EQ(f.clicks.back(), "PauseButton");
  }
}

TEST(KeyBindings, HiddenMissingOrUnboundPressNothing) {
  Controls f;
  f.ButtonOf("Skill2").object().SetActive(false);
  f.ButtonOf("Skill3").interactable = false;
  // Lookup goes by name, so renaming the object makes Skill4 missing for the key.
  f.ButtonOf("Skill4").object().name = "Elsewhere";
  EXPECT_FALSE(f.keys.Press(f.game, "2"));
  EXPECT_FALSE(f.keys.Press(f.game, "3"));
  EXPECT_FALSE(f.keys.Press(f.game, "4"));
  EXPECT_FALSE(f.keys.Press(f.game, "Q"));
  // These presses took hold of nothing, so their releases must not click.
  f.keys.Release(f.game, "2");
  f.keys.Release(f.game, "Q");
  EXPECT_TRUE(f.clicks.empty());
  // A key held while its button goes away lets go harmlessly.
  f.keys.Press(f.game, "1");
  f.game.Destroy(f.ButtonOf("Skill1").object());
  // Destroy takes effect at the end of a step; without this one the button would still exist when
  // the key is released.
  f.game.Step();
  f.keys.Release(f.game, "1");
  EXPECT_TRUE(f.clicks.empty());
}

TEST(KeyBindings, OnlyTheTablesOfActiveObjectsApply) {
  Controls f;
  SceneObject& keys = *f.game.Find("Keys");
  keys.SetActive(false);  // a scene whose table is not shown binds nothing
  EXPECT_FALSE(f.keys.Press(f.game, "Z"));
  f.keys.Release(f.game, "Z");
  keys.SetActive(true);
  // A second table adds keys of its own; the first table that has the key comes first.
  f.game.CreateObject("MoreKeys").AddComponent<KeyBindings>().rows = {{"X", {"UpButton"}},
                                                                      {"Z", {"UpButton"}}};
  EXPECT_TRUE(f.keys.Press(f.game, "X"));
  EXPECT_TRUE(f.keys.Press(f.game, "Z"));
  f.keys.Release(f.game, "X");
  f.keys.Release(f.game, "Z");
  // Z is in both tables and clicks ATKButton from the first; had the second won, UpButton would
  // stand here twice.
  EXPECT_EQ(f.clicks, (std::vector<std::string>{"UpButton", "ATKButton"}));
}

// Every button a scene's keys name is in that scene, and the scene carries one table: the
// title (as booted), the map and a battle.
TEST(KeyBindings, EveryButtonASceneBindsIsInTheScene) {
  struct SceneKeys {
    const char* scene;
    const std::vector<KeyBinding>& keys;
  };
  for (const SceneKeys& c : {SceneKeys{"Title", TitleKeys()}, SceneKeys{"Map", MapKeys()},
                             SceneKeys{"Battle", BattleKeys()}}) {
    SCOPED_TRACE(c.scene);
    // Declared before the session and so destroyed after it: the folder outlasts the game that
    // uses it.
    test::TempDir data;
    Session session({data.str(), 1, MIKIRI_ASSET_DIR});
    Game& game = session.game();
    if (std::string(c.scene) == "Battle") {
      // An empty string means the battle started; other text is printed with the failure.
      ASSERT_EQ(StartBattle(game, 11, 1, 0), "");
    } else if (std::string(c.scene) == "Map") {
      game.LoadSceneNow("Map");
    }
    std::vector<KeyBindings*> tables;
    game.ForEachObject([&](SceneObject& o) {
      if (auto* t = o.GetComponent<KeyBindings>()) tables.push_back(t);
    });
    // Ends the test unless there is exactly one, as tables[0] is read next.
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->rows.size(), c.keys.size());
    for (const KeyBinding& row : c.keys)
      for (const std::string& name : row.buttons) {
        SCOPED_TRACE(row.key + " " + name);
        // Hidden objects count too, since a bound button need not be showing when the scene opens.
        SceneObject* o = game.Find(name, true);
        ASSERT_NE(o, nullptr);
        while (o && !o->GetComponent<Button>()) o = o->parent();
        // A binding may name a child of the button, so the loop climbs the parents; null means it
        // passed the root without meeting a Button.
        EXPECT_NE(o, nullptr) << "a button at or above it";
      }
  }
}

}  // namespace
}  // namespace mikiri
