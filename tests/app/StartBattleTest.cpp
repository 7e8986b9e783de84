// Starting straight in a battle when a save file is damaged: the prompt comes first, over a
// still screen, and the battle is built from what the player's answer leaves in the store.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/BattleState.h"
#include "app/Session.h"
#include "data/PStatus.h"
#include "data/SaveData.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "platform/Ui.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

const std::string kGarbage = "definitely not a save file";

struct DamagedStart {
  test::TempDir dir;
  std::unique_ptr<Session> session;

  // The main file damaged on disk, the second one sound, before the game opens.
  DamagedStart() {
    Write("savedata.json", kGarbage);
    Write("savedataver1.json", EncodeSaveDataVer1(NewGameSaveDataVer1()));
    session = std::make_unique<Session>(SessionOptions{dir.str(), 3});
    session->log().SetSink([](LogLevel, std::string_view) {});
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  Game& game() { return session->game(); }
  SaveJson& save() { return *game().FindWithTag("data")->GetComponent<SaveJson>(); }
  bool PromptShown() {
    SceneObject* o = game().Find("SaveBreakTxCanvas", true);
    return o && o->activeInHierarchy();
  }
  void Tap(const std::string& name) {
    SceneObject* o = game().Find(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    auto* rt = o->GetComponent<RectTransform>();
    const Vec2 at = rt->canvas()->CanvasToScreen(rt->rect().center());
    game().DispatchPointer({3, PointerEvent::Type::Down, at});
    game().DispatchPointer({3, PointerEvent::Type::Up, at});
  }
};

TEST(StartBattle, ADamagedSaveAsksFirstAndTheBattleUsesTheAnswer) {
  // A readable record the player may put back before retrying.
  SaveData mended = NewGameSaveData();
  mended.SaveDataValue[kExpSlot] = 1000;  // experience: Lv 30
  struct Case {
    const char* name;
    const char* answer;
    bool mendFirst;  // the file is put right before the answer
    bool battle;     // the battle starts
    int32_t lv;      // and the player's level in it
  };
  const Case cases[] = {
      {"reset", "SaveBreakYButton", false, true, 10},
      {"retry after the file was mended", "SaveBreakNButton", true, true, 30},
      {"retry with the file still damaged", "SaveBreakNButton", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamagedStart s;
    ASSERT_TRUE(s.save().SaveBreak);
    ASSERT_EQ(StartBattle(s.game(), 11, 1, 0), "");
    // The prompt over a still screen: no battle behind it, nothing to lose.
    s.game().Steps(120);
    EXPECT_EQ(s.game().sceneName(), "Title");
    EXPECT_TRUE(s.PromptShown());
    EXPECT_EQ(s.game().FindWithTag("Enemy"), nullptr);

    if (c.mendFirst) s.Write("savedata.json", EncodeSaveData(mended));
    s.Tap(c.answer);
    s.game().Steps(2);
    if (!c.battle) {
      EXPECT_EQ(s.game().sceneName(), "Title");
      EXPECT_TRUE(s.PromptShown());
      continue;
    }
    ASSERT_EQ(s.game().sceneName(), "Battle");
    EXPECT_FALSE(s.PromptShown());
    EXPECT_EQ(s.save().SaveDataClass.SaveDataValue[kStageSelectorSlot], 11);
    auto* status = s.game().FindWithTag("Player")->GetComponent<PStatus>();
    EXPECT_EQ(status->Lv, c.lv);
    EXPECT_FLOAT_EQ(status->NHP, static_cast<float>(c.lv) * 10);
    EXPECT_NE(s.game().FindWithTag("Enemy"), nullptr);
  }
}

}  // namespace
}  // namespace mikiri
