// Whole battles played through the real controls, from set-up to the clear panel, and the
// save on disk afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/BattleState.h"
#include "app/ScriptedPlayer.h"
#include "app/Session.h"
#include "data/SaveData.h"
#include "data/SaveJson.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

using test::ReadFile;

TEST(ScriptedBattle, ClearsStageElevenAndTheSaveShowsIt) {
  test::TempDir dir;
  Session s({dir.str(), 5});
  s.log().SetSink([](LogLevel, std::string_view) {});
  ASSERT_EQ(StartBattle(s.game(), 11, 1, 0), "");
  ScriptedPlayer bot(s.game());
  ASSERT_EQ(AutoPlay(s.game(), bot, 600 * 60), "clear");
  EXPECT_GT(bot.steps(), 0);  // it took counters on the way

  // Back to the map writes both files.
  SceneObject* exit = s.game().Find("TownMoveButton");
  ASSERT_NE(exit, nullptr);
  ASSERT_TRUE(s.game().PressButton(*exit->GetComponent<Button>(), 1));
  s.game().ReleaseButton(1);
  s.game().Steps(2);
  const auto saved = DecodeSaveData(ReadFile(dir.file("savedata.json")));
  ASSERT_TRUE(saved.ok()) << saved.error;
  const auto& v = saved.record.SaveDataValue;
  EXPECT_EQ(v[kHighestClearedSlot], 11);
  EXPECT_EQ(v[static_cast<size_t>(StageCapSlot(11))], 2);  // stage 11 opens difficulty 2
  EXPECT_EQ(v[kDaiaSlot], 1);    // one daia for the first clear on this difficulty
  EXPECT_GT(v[kExpSlot], 10);    // experience from five monsters
  EXPECT_GT(v[kGoldSlot], 100);  // and their gold
}

// Levels below 0 in a stored save (a damaged or edited file) read as not owned: the floor
// buffs and skills at -1000 would give the player a negative attack, and the battle would
// never end.
TEST(ScriptedBattle, NegativeSkillLevelsInTheSaveDoNotStopTheBattle) {
  test::TempDir dir;
  SaveData stored = NewGameSaveData();
  for (int32_t& level : stored.SaveSkillBuff) level = -1000;
  std::ofstream(dir.file("savedata.json"), std::ios::binary) << EncodeSaveData(stored);
  Session s({dir.str(), 5});
  s.log().SetSink([](LogLevel, std::string_view) {});
  ASSERT_EQ(StartBattle(s.game(), 11, 1, 0), "");
  ScriptedPlayer bot(s.game());
  EXPECT_EQ(AutoPlay(s.game(), bot, 600 * 60), "clear");
}

// The title's demonstration against its scripted monster: with too little attack to kill a
// monster quickly, the kill falls near one of the scripted attacks, and such a monster used
// to stay dead on the field for ever. Whatever the player's strength, the five monsters go
// and the clear panel comes.
TEST(ScriptedBattle, TheDemonstrationRunsToItsClearAtEveryStrength) {
  for (int exp : {10, 200, 500, 2000, 10000, 1000000}) {
    SCOPED_TRACE("experience " + std::to_string(exp));
    test::TempDir dir;
    Session s({dir.str(), 5});
    s.log().SetSink([](LogLevel, std::string_view) {});
    auto* save = s.game().FindWithTag("data")->GetComponent<SaveJson>();
    save->SaveDataClass.SaveDataValue[kExpSlot] = exp;
    ASSERT_EQ(StartBattle(s.game(), -2, 1, 0), "");
    ScriptedPlayer bot(s.game());
    EXPECT_EQ(AutoPlay(s.game(), bot, 300 * 60), "clear");
  }
}

}  // namespace
}  // namespace mikiri
