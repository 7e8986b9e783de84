// A new player's first hour, through the automation protocol only, tapping what the screen
// shows: the title, the opening story, the tutorial, the map, the first stage, back on the
// map, a gacha draw, and the drawn entry in the loadout's list; the bytes on disk at the end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

#include "app/Session.h"
#include "data/SaveData.h"
#include "data/SaveSlots.h"
#include "data/Skills.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

using Json = AutomationDriver::Json;

struct Player {
  test::TempDir dir;
  Session session{SessionOptions{dir.str(), 21}};

  Json Do(const Json& command) {
    Json answer = session.driver().Handle(command);
    EXPECT_TRUE(answer.value("ok", false)) << command.dump() << " -> " << answer.dump();
    return answer;
  }
  void Tap(const std::string& name) { Do({{"cmd", "tap"}, {"name", name}}); }
  void Steps(int n) { Do({{"cmd", "steps"}, {"n", n}}); }
  Json State() { return Do({{"cmd", "state"}}); }
  bool Found(const std::string& name) {
    const Json f = session.driver().Handle({{"cmd", "find"}, {"name", name}});
    return f.value("ok", false) && f.value("active", false);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir.file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A battle played by the scripted player to its clear panel, then back to the map.
  void ClearAndGoToTheMap() {
    const Json play = Do({{"cmd", "autoplay"}, {"seconds", 900}});
    ASSERT_EQ(play["outcome"], "clear");
    Steps(2);
    Tap("TownMoveButton");
    Steps(2);
    ASSERT_EQ(State()["scene"], "Map");
  }
};

TEST(NewGame, FromTheTitleThroughTheStoryAndTheFirstStageToAGachaDraw) {
  Player p;
  // The title, then its start button.
  Json s = p.State();
  ASSERT_EQ(s["scene"], "Title");
  EXPECT_EQ(s["title"]["shown"]["StartButton"], false);
  p.Steps(120);
  s = p.State();
  EXPECT_EQ(s["title"]["shown"]["StartButton"], true);
  EXPECT_EQ(s["title"]["newPlayer"], true);

  // The story: twelve captions, then the tutorial.
  p.Tap("StartButton");
  s = p.State();
  EXPECT_EQ(s["title"]["shown"]["AllViewButton"], true);
  EXPECT_EQ(s["title"]["TitleTx"], "世界では魔物が暴れまわっている");
  for (int k = 1; k <= 12; ++k) {
    p.Tap("AllViewButton");
    p.Steps(1);
    s = p.State();
    EXPECT_EQ(s["title"]["Story"], k);
    if (k == 10) {
      EXPECT_EQ(s["title"]["TitleTx"], "若者　：　くぅ～いつ聞いてもかっこいいな！");
      EXPECT_EQ(s["title"]["shown"]["player"], true);
    }
  }
  p.Tap("AllViewButton");
  p.Steps(1);
  s = p.State();
  ASSERT_EQ(s["scene"], "Battle");
  EXPECT_EQ(s["battle"]["MonsterNum"], -1) << "the tutorial";
  EXPECT_EQ(s["save"]["SaveDataValue"][kStageSelectorSlot], 9);

  // The tutorial, then the map: Grassland's first stage only.
  p.ClearAndGoToTheMap();
  s = p.State();
  EXPECT_EQ(s["map"]["panel"], "StageButtonObject");
  EXPECT_TRUE(p.Found("Stage1"));
  EXPECT_FALSE(p.Found("Stage2"));

  // Stage 11 on difficulty 1, then the map again with stage 12 open.
  p.Tap("Stage1");
  p.Tap("Difficulty1");
  p.Steps(1);
  s = p.State();
  ASSERT_EQ(s["scene"], "Battle");
  EXPECT_EQ(s["save"]["SaveDataValue"][kStageSelectorSlot], 11);
  p.ClearAndGoToTheMap();
  EXPECT_TRUE(p.Found("Stage2"));
  s = p.State();
  const int32_t gold = s["save"]["SaveDataValue"][kGoldSlot];
  ASSERT_GE(gold, 100);
  const Json levelsBefore = s["save"]["SaveSkillBuff"];

  // A normal draw: confirmed, spent and written at once, then the show and the result.
  p.Tap("GachaMenuButton");
  p.Tap("NormalGachaButton");
  EXPECT_EQ(p.State()["gacha"]["GachaNo"], 1);
  p.Tap("GachaYesButton");
  s = p.State();
  const int32_t id = s["gacha"]["TxID"][0];
  const SkillData* drawn = FindSkill(id);
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(s["gacha"]["GachaGetTx"], drawn->SkillName);
  EXPECT_NE(s["gacha"]["effect"], "");
  const SaveData disk = DecodeSaveData(p.Read("savedata.json")).record;
  EXPECT_EQ(disk.SaveDataValue[kGoldSlot], gold - 100);
  EXPECT_EQ(disk.SaveSkillBuff[static_cast<size_t>(id)],
            levelsBefore[static_cast<size_t>(id)].get<int32_t>() + 1);
  EXPECT_EQ(disk.SaveDataValue, s["save"]["SaveDataValue"].get<std::vector<int32_t>>());
  EXPECT_EQ(disk.SaveSkillBuff, s["save"]["SaveSkillBuff"].get<std::vector<int32_t>>());
  EXPECT_EQ(disk.SaveDataValue[kHighestClearedSlot], 11);
  p.Steps(60 * 9);
  EXPECT_EQ(p.State()["map"]["panel"], "GachaGetPanel");
  p.Tap("GachaBackButton");
  EXPECT_EQ(p.State()["map"]["panel"], "SkillBuyPanel");

  // The drawn entry in the loadout's list of owned skills or buffs, scrolled to if need be.
  const bool buff = IsBuffType(drawn->SkillType);
  p.Tap(buff ? "BuffMenuButton" : "SkillMenuButton");
  p.Tap(buff ? "AdvanceButton" : "Skill1Button");
  const std::string item = (buff ? "BuffItem" : "SkillItem") + std::to_string(id);
  for (int tries = 0; tries < 8 && !p.Found(item); ++tries)
    p.Do({{"cmd", "drag"}, {"name", buff ? "BuffScroll" : "SkillScroll"}, {"dy", -60}});
  EXPECT_TRUE(p.Found(item)) << item;
}

}  // namespace
}  // namespace mikiri
