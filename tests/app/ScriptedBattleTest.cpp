// Whole battles played through the real controls, from set-up to the clear panel, and the
// save on disk afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/BattleState.h"
#include "app/ScriptedPlayer.h"
#include "app/Session.h"
#include "data/SaveData.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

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

}  // namespace
}  // namespace mikiri
