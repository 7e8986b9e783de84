// The map from outside: its state section, list items found and tapped by name, drags through
// the real pointer path, and keys.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "map/MapFixture.h"
#include "platform/KeyBindings.h"

namespace mikiri {
namespace {

using test::MapGame;
using Json = AutomationDriver::Json;

Json Do(MapGame& g, const Json& command) {
  return g.session->driver().Handle(command);
}

TEST(MapAutomation, StateFindTapAndDrag) {
  MapGame g;
  g.Open();
  Json s = Do(g, {{"cmd", "state"}});
  ASSERT_TRUE(s.contains("map")) << s.dump();
  const Json& m = s["map"];
  EXPECT_EQ(m["NStage"], 9);
  EXPECT_EQ(m["CStage"], 9);
  EXPECT_EQ(m["CStageChoice"], 1);
  EXPECT_EQ(m["cameraX"], -100);
  EXPECT_EQ(m["Lv"], 10);
  EXPECT_EQ(m["DispLv"], 1);
  EXPECT_EQ(m["Skill2No"], 17);
  EXPECT_EQ(m["BackBuffNo"], 18);
  EXPECT_EQ(m["Skill1Change"], false);
  EXPECT_EQ(m["panel"], "StageButtonObject");

  EXPECT_EQ(Do(g, {{"cmd", "tap"}, {"name", "SkillMenuButton"}})["ok"], true);
  EXPECT_EQ(Do(g, {{"cmd", "tap"}, {"name", "Skill1Button"}})["ok"], true);
  s = Do(g, {{"cmd", "state"}});
  EXPECT_EQ(s["map"]["panel"], "SkillViewArea");
  EXPECT_EQ(s["map"]["Skill1Change"], true);
  const Json item = Do(g, {{"cmd", "find"}, {"name", "SkillItem6"}});
  EXPECT_EQ(item["ok"], true);
  EXPECT_EQ(item["active"], true);

  // A drag of more than a pixel scrolls; one of a pixel is a tap and chooses.
  Json d = Do(g, {{"cmd", "drag"}, {"name", "SkillItem6"}, {"dy", -3}, {"steps", 3}});
  EXPECT_EQ(d["ok"], true) << d.dump();
  EXPECT_EQ(Do(g, {{"cmd", "state"}})["map"]["Skill1No"], 1);
  d = Do(g, {{"cmd", "drag"}, {"name", "SkillItem6"}, {"dy", 1}});
  EXPECT_EQ(d["ok"], true);
  s = Do(g, {{"cmd", "state"}});
  EXPECT_EQ(s["map"]["Skill1No"], 6);
  EXPECT_EQ(s["save"]["SaveDataValue"][34], 6);

  // From and to screen points; bad ones are refused.
  EXPECT_EQ(Do(g, {{"cmd", "drag"}, {"from", {10, 10}}, {"to", {10, 60}}})["ok"], true);
  for (const Json& bad : {Json{{"cmd", "drag"}}, Json{{"cmd", "drag"}, {"from", {1, 2}}},
                          Json{{"cmd", "drag"}, {"from", "x"}, {"to", {1, 2}}},
                          Json{{"cmd", "drag"}, {"name", "Nope"}, {"dy", 3}},
                          Json{{"cmd", "drag"}, {"name", "SkillItem6"}, {"dy", "far"}},
                          Json{{"cmd", "drag"}, {"name", "Skill1Button"}, {"dy", 3}, {"steps", 0}}})
    EXPECT_EQ(Do(g, bad)["ok"], false) << bad.dump();
}

TEST(MapAutomation, KeysWalkTheAreasAndCloseThePopups) {
  MapGame g;
  g.slots()[0] = 25;
  g.slots()[1] = 11;
  g.Open();
  KeyPresses keys;
  auto press = [&](const char* key) {
    const bool took = keys.Press(g.game(), key);
    keys.Release(g.game(), key);
    return took;
  };
  EXPECT_TRUE(press("Right"));
  EXPECT_EQ(g.map().MainCamera->position().x, -70);
  EXPECT_TRUE(press("Right"));
  EXPECT_EQ(g.map().MainCamera->position().x, -40);
  EXPECT_FALSE(press("Right"));  // the arrow is hidden: Snowyfield's boss stands
  EXPECT_TRUE(press("Left"));
  EXPECT_TRUE(press("2"));
  EXPECT_TRUE(g.Shown("DifficultyPanel"));
  EXPECT_EQ(g.map().NStage, 22);
  EXPECT_TRUE(press("Escape"));
  EXPECT_FALSE(g.Shown("DifficultyPanel"));
  // Escape from a panel goes back to the stages.
  g.Tap("BuffMenuButton");
  EXPECT_TRUE(press("Escape"));
  EXPECT_TRUE(g.Shown("StageButtonObject"));
  EXPECT_FALSE(g.Shown("BuffPanel"));
}

}  // namespace
}  // namespace mikiri
