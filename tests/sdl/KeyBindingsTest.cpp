// Keys press the on-screen buttons by name, held while the key is.
#include <gtest/gtest.h>

#include "platform/sdl/KeyBindings.h"
#include "sdl/SdlFixture.h"

namespace mikiri {
namespace {

// Checks that PressBoundKey and ReleaseBoundKey turn key names into presses of buttons found by
// name. Each test builds its own canvas of buttons, and a button's click adds its name to a shared
// list. Holding is read from pressed() and finished clicks from that list, since a click comes on
// release and not on press. The buttons all lie on the same spot, so position plays no part.
struct Controls : test::SdlFixture {
  SceneObject* canvas;
  std::vector<std::string> clicks;
  Controls() {
    canvas = &AddCanvas("Canvas");
    for (const char* name :
         {"LeftButton", "RightButton", "UpButton", "ATKButton", "Skill1", "Skill2", "Skill3",
          "Skill4", "PauseButton", "TimeStopButton", "BTalkingPanel"})
      AddButton(*canvas, name);
  }
  Button& AddButton(SceneObject& parent, const std::string& name) {
    SceneObject& o = AddUi(parent, name, {0, 0}, {10, 10});
    auto& b = o.AddComponent<Button>();
    // The name is captured by value because the constructor passes a temporary string that is gone
    // by the time of a click.
    b.onClick.push_back([this, name] { clicks.push_back(name); });
    return b;
  }
  // The true lets Find reach inactive objects too: the pause test looks up a button it has hidden
  // in order to show it again. The object must still bear the name.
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
    Controls f;
    EXPECT_TRUE(PressBoundKey(f.game, c.key));
    f.game.Steps(3);
    EXPECT_TRUE(f.ButtonOf(c.button).pressed()) << "held over steps, as the guard needs";
    EXPECT_TRUE(f.clicks.empty());
    ReleaseBoundKey(f.game, c.key);
    EXPECT_FALSE(f.ButtonOf(c.button).pressed());
    // Comparing the whole list also proves that one press and release gives one click, and that no
    // other button was touched.
    EXPECT_EQ(f.clicks, std::vector<std::string>{c.button});
  }
}

TEST(KeyBindings, KeysAndFingersHoldButtonsIndependently) {
  Controls f;
  // The guard on 1 stays held while Z and Space attack and a finger steps.
  PressBoundKey(f.game, "1");
  PressBoundKey(f.game, "Z");
  PressBoundKey(f.game, "Space");
  EXPECT_TRUE(f.game.PressButton(f.ButtonOf("LeftButton"), 1));
  ReleaseBoundKey(f.game, "Z");
  EXPECT_TRUE(f.ButtonOf("ATKButton").pressed()) << "Space still holds it";
  // Finger 1 and the key "1" are separate holders, so lifting the finger frees LeftButton and must
  // leave Skill1 held.
  f.game.ReleaseButton(1);
  EXPECT_TRUE(f.ButtonOf("Skill1").pressed());
  ReleaseBoundKey(f.game, "Space");
  ReleaseBoundKey(f.game, "1");
  EXPECT_FALSE(f.ButtonOf("ATKButton").pressed());
  EXPECT_FALSE(f.ButtonOf("Skill1").pressed());
}

TEST(KeyBindings, PauseKeyTakesWhicheverControlIsShown) {
  for (const char* key : {"P", "Escape"}) {
    SCOPED_TRACE(key);
    Controls f;
    f.ButtonOf("PauseButton").object().SetActive(false);  // playing: only the pause control
    PressBoundKey(f.game, key);
    ReleaseBoundKey(f.game, key);
    EXPECT_EQ(f.clicks, std::vector<std::string>{"TimeStopButton"});
    // TimeStopButton stays active as well, so this half shows that PauseButton is taken first when
    // both could be.
    f.ButtonOf("PauseButton").object().SetActive(true);  // paused: the resume button shows
    PressBoundKey(f.game, key);
    ReleaseBoundKey(f.game, key);
    EXPECT_EQ(f.clicks.back(), "PauseButton");
  }
}

TEST(KeyBindings, HiddenMissingOrUnboundPressNothing) {
  Controls f;
  f.ButtonOf("Skill2").object().SetActive(false);
  f.ButtonOf("Skill3").interactable = false;
  // Renaming makes the button missing for a lookup by name while the object itself stays on the
  // canvas.
  f.ButtonOf("Skill4").object().name = "Elsewhere";
  EXPECT_FALSE(PressBoundKey(f.game, "2"));
  EXPECT_FALSE(PressBoundKey(f.game, "3"));
  EXPECT_FALSE(PressBoundKey(f.game, "4"));
  EXPECT_FALSE(PressBoundKey(f.game, "Q"));
  // Letting go of a key whose press was refused, or that has no binding, must not click anything
  // either.
  ReleaseBoundKey(f.game, "2");
  ReleaseBoundKey(f.game, "Q");
  EXPECT_TRUE(f.clicks.empty());
  // A key held while its button goes away lets go harmlessly.
  PressBoundKey(f.game, "1");
  f.game.Destroy(f.ButtonOf("Skill1").object());
  f.game.Step();
  ReleaseBoundKey(f.game, "1");
  // The press on Skill1 never becomes a click, because its button was destroyed before the key was
  // released.
  EXPECT_TRUE(f.clicks.empty());
}

}  // namespace
}  // namespace mikiri
