// The title scene as a player meets it: the title's entrance and the start button, continue
// and start over, the opening story to the tutorial, and the demonstration.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "data/SaveData.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/KeyBindings.h"
#include "platform/Ui.h"
#include "support/TempDir.h"
#include "title/Load.h"
#include "title/TStart.h"

namespace mikiri {
namespace {

using Json = AutomationDriver::Json;

// A game started on a data directory, with the files a test puts there first.
struct TitleGame {
  test::TempDir dir;
  std::unique_ptr<Session> session;
  std::vector<std::string> errors;

  // A returning player's save: progress, tower records and an advert count of 15.
  static SaveData Returning(int32_t selector) {
    SaveData s{NewGameSaveDataValue(), NewGameSaveSkillBuff(), 0};
    s.SaveDataValue[kHighestClearedSlot] = 23;
    s.SaveDataValue[kStageSelectorSlot] = selector;
    s.SaveDataValue[kExpSlot] = 900;
    s.SaveDataValue[kGoldSlot] = 4321;
    s.SaveSkillBuff[12] = 3;
    return s;
  }
  void WriteSave(const SaveData& main) {
    Write("savedata.json", EncodeSaveData(main));
    Write("savedataver1.json", EncodeSaveDataVer1(SaveDataVer1{{7, 3}, 15}));
  }
  void Boot(uint64_t seed = 5) {
    session = std::make_unique<Session>(SessionOptions{dir.str(), seed});
    session->log().SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
  }
  // Booted and stepped until the start button shows.
  void BootToStart(uint64_t seed = 5) {
    Boot(seed);
    game().Steps(120);
    ASSERT_TRUE(Shown("StartButton"));
  }

  Game& game() { return session->game(); }
  TStart& title() { return *game().FindWithTag("MainCamera")->GetComponent<TStart>(); }
  SaveJson& save() { return *game().FindWithTag("data")->GetComponent<SaveJson>(); }
  Load& curtain() { return *game().FindWithTag("data")->GetComponent<Load>(); }
  Json Do(const Json& command) { return session->driver().Handle(command); }
  Json State() { return Do({{"cmd", "state"}}); }
  bool Shown(const std::string& name) {
    SceneObject* o = game().Find(name, true);
    return o && o->activeInHierarchy();
  }
  // A tap through the automation protocol, as a player's finger lands on what shows.
  void Tap(const std::string& name) {
    const Json answer = Do({{"cmd", "tap"}, {"name", name}});
    ASSERT_TRUE(answer["ok"].get<bool>()) << name << ": " << answer.dump();
  }
  std::string TitleText() { return title().TitleTxTx->text; }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir.file(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  SaveData MainOnDisk() { return DecodeSaveData(Read("savedata.json")).record; }
  SaveDataVer1 SecondOnDisk() { return DecodeSaveDataVer1(Read("savedataver1.json")).record; }
};

SaveData NewGame() {
  return SaveData{NewGameSaveDataValue(), NewGameSaveSkillBuff(), 0};
}

TEST(Title, SetUpShowsTheTitleThenTheTwoThenTheStartButton) {
  TitleGame g;
  g.Boot();
  for (const char* hidden :
       {"player", "Main Camera/Sisho", "Panel", "AllViewButton", "StartButton"})
    EXPECT_FALSE(g.Shown(hidden)) << hidden;
  EXPECT_TRUE(g.Shown("TitleTx"));
  EXPECT_TRUE(g.Shown("TitleTxsub"));
  EXPECT_EQ(g.TitleText(), "見切り剣士");
  g.game().Step();
  EXPECT_EQ(g.title().TitleTxAni->state(), "Entrance") << "the trigger \"start\" was set";

  // The two appear after 1.4 s, the start button 0.5 s later: never before 1.9 s.
  int twoAt = 0, startAt = 0;
  for (int step = 2; step <= 130; ++step) {
    g.game().Step();
    if (!twoAt && g.Shown("player")) twoAt = step;
    if (!startAt && g.Shown("StartButton")) startAt = step;
    if (!twoAt) {
      EXPECT_FALSE(g.Shown("Main Camera/Sisho"));
    }
  }
  EXPECT_GE(twoAt, 84);
  EXPECT_LE(twoAt, 85);
  EXPECT_TRUE(g.Shown("Main Camera/Sisho"));
  EXPECT_GE(startAt, 114);
  EXPECT_LE(startAt, 115);
  for (const char* control : {"NewGameButton", "DemoButton"}) EXPECT_TRUE(g.Shown(control));
  // The title has come to rest where it was placed, fully drawn.
  EXPECT_EQ(g.title().TitleTxTx->color.a, 1.f)
      << g.title().TitleTxAni->state() << " " << g.title().TitleTxAni->stateTime();
  EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

// Who counts as new: a stage selector from 0 to 9 (a new game holds 9 until a stage is chosen
// on the map). Continuing takes a new player to the story and a returning one to the map;
// starting over asks a returning player first.
TEST(Title, ContinueAndStartOverByTheStageSelector) {
  struct Case {
    int32_t selector;
    bool newPlayer;
  };
  for (const Case c : {Case{9, true}, Case{0, true}, Case{-1, false}, Case{-2, false},
                       Case{11, false}, Case{65, false}, Case{10, false}}) {
    SCOPED_TRACE(c.selector);
    {
      TitleGame g;
      g.WriteSave(TitleGame::Returning(c.selector));
      g.BootToStart();
      EXPECT_EQ(g.State()["title"]["newPlayer"], c.newPlayer);
      g.Tap("StartButton");
      if (c.newPlayer) {
        EXPECT_TRUE(g.Shown("AllViewButton"));
        EXPECT_EQ(g.TitleText(), "世界では魔物が暴れまわっている");
        EXPECT_EQ(g.MainOnDisk(), NewGame()) << "a fresh save";
        g.game().Step();
        EXPECT_EQ(g.game().sceneName(), "Title");
      } else {
        EXPECT_TRUE(g.curtain().LoadCanvas->activeSelf());
        EXPECT_EQ(g.MainOnDisk(), TitleGame::Returning(c.selector)) << "nothing written";
        g.game().Step();
        EXPECT_EQ(g.game().sceneName(), "Map");
      }
    }
    TitleGame g;
    g.WriteSave(TitleGame::Returning(c.selector));
    g.BootToStart();
    g.Tap("NewGameButton");
    EXPECT_EQ(g.Shown("Panel"), !c.newPlayer);
    EXPECT_EQ(g.Shown("AllViewButton"), c.newPlayer);
  }
}

TEST(Title, ConfirmedStartOverLosesProgressAndTowerButKeepsTheAdvertCount) {
  TitleGame g;
  g.WriteSave(TitleGame::Returning(23));
  g.BootToStart();
  g.Tap("NewGameButton");
  ASSERT_TRUE(g.Shown("Panel"));
  g.Tap("PanelNoButton");
  EXPECT_FALSE(g.Shown("Panel"));
  EXPECT_TRUE(g.Shown("StartButton"));
  EXPECT_EQ(g.MainOnDisk(), TitleGame::Returning(23));

  g.Tap("NewGameButton");
  g.Tap("PanelYesButton");
  EXPECT_EQ(g.MainOnDisk(), NewGame());
  EXPECT_EQ(g.SecondOnDisk().InfTower1, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(g.SecondOnDisk().Ad, 15);
  for (const char* hidden : {"Panel", "StartButton", "TitleTxsub", "player", "Main Camera/Sisho"})
    EXPECT_FALSE(g.Shown(hidden)) << hidden;
  EXPECT_TRUE(g.Shown("AllViewButton"));
  EXPECT_EQ(g.title().TitleTxTx->fontSize, 40);
}

// The twelve captions one per tap, the Grassland and the young swordsman's step at the ninth,
// and the tutorial on the thirteenth tap. First start: no files at all.
TEST(Title, TheOpeningStoryLeadsANewPlayerIntoTheTutorial) {
  TitleGame g;
  g.BootToStart();
  g.Tap("StartButton");
  const Vec3 playerAt = g.title().player->localPosition;
  const char* const captions[] = {
      "日常的に村や町が襲撃され、食料や金品が\n強奪されている",
      "とある村にとても強い剣士がいた",
      "その村を魔物がいくら襲撃しようと\n強い剣士には歯が立たず、追い返されていた",
      "剣士が気に食わない魔物達はなんとか\n打ち負かしてやろうと1000匹で村を襲撃した",
      "さすがに剣士もその数に圧倒され\nもう終わりかと覚悟を決めた",
      "しかし、剣士は鬼神のような強さで魔物を\n蹴散らし全ての魔物を倒してしまった",
      "一匹残らず倒してしまったのだ",
      "この日から剣士は伝説の剣豪と\n呼ばれるようになった",
      "剣豪はこの村にいると村人が危険だと判断し\n旅に出ることにしたのだった",
      "若者　：　くぅ～いつ聞いてもかっこいいな！",
      "若者　：　おれもいつか伝説の剣豪のように\n強くなってやるぜ！！",
      "若者　：　こうしちゃおれん。今日もさっそく\n修行に行くぜ！！！  "};
  const Sprite title = g.title().cloud->sprite;
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    g.Tap("AllViewButton");
    g.game().Step();
    EXPECT_EQ(g.TitleText(), captions[k]);
    EXPECT_EQ(g.State()["title"]["Story"], k + 1);
    EXPECT_EQ(g.Shown("player"), k >= 9);
    EXPECT_FALSE(g.Shown("Main Camera/Sisho"));
    if (k < 9) {
      EXPECT_EQ(g.title().cloud->sprite, title);
    }
  }
  EXPECT_EQ(g.title().cloud->sprite, g.game().resources().LoadSprite("Map/Grassland"));
  const Vec3 moved = g.title().player->localPosition;
  EXPECT_FLOAT_EQ(moved.x - playerAt.x, 7.26f);
  EXPECT_FLOAT_EQ(moved.y - playerAt.y, -1.5f);
  EXPECT_FLOAT_EQ(moved.z, playerAt.z);
  EXPECT_EQ(g.game().sceneName(), "Title");

  g.Tap("AllViewButton");
  EXPECT_TRUE(g.curtain().LoadCanvas->activeSelf());
  // The curtain takes every touch now; another caption called for changes nothing.
  g.title().OpeningStory();
  g.game().Step();
  EXPECT_EQ(g.game().sceneName(), "Battle");
  EXPECT_EQ(g.save().SaveDataClass.SaveDataValue[kStageSelectorSlot], 9);
  EXPECT_EQ(g.State()["battle"]["MonsterNum"], -1) << "the tutorial's monster";
  EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

// A player who finished the tutorial but never chose a stage is still new: continuing plays
// the story again on a fresh save.
TEST(Title, AfterTheTutorialWithoutAStageThePlayerIsStillNew) {
  TitleGame g;
  SaveData afterTutorial = NewGame();
  afterTutorial.SaveDataValue[kExpSlot] = 60;
  afterTutorial.SaveDataValue[kGoldSlot] = 180;
  g.WriteSave(afterTutorial);
  g.BootToStart();
  g.Tap("StartButton");
  EXPECT_TRUE(g.Shown("AllViewButton"));
  EXPECT_EQ(g.MainOnDisk(), NewGame());
}

TEST(Title, TheDemonstrationWritesItsLoadoutAndStartsItsBattle) {
  TitleGame g;
  g.WriteSave(TitleGame::Returning(23));
  g.BootToStart();
  const std::string second = g.Read("savedataver1.json");
  g.Tap("DemoButton");
  EXPECT_TRUE(g.curtain().LoadCanvas->activeSelf());
  SaveData expected = TitleGame::Returning(23);
  expected.SaveDataValue[kStageSelectorSlot] = -2;
  for (size_t k = 0; k < 4; ++k)
    expected.SaveDataValue[kFirstSkillSlot + k] = TStart::kDemoSkills[k];
  EXPECT_EQ(g.MainOnDisk(), expected);
  EXPECT_EQ(g.Read("savedataver1.json"), second) << "only the main file is written";
  g.title().TMapSceneChange();  // a second control before the switch changes nothing
  g.game().Step();
  EXPECT_EQ(g.game().sceneName(), "Battle");
  EXPECT_EQ(g.State()["battle"]["MonsterNum"], 19);
  // The demonstration's loadout stays in the save afterwards, and it counts as returning.
  EXPECT_EQ(g.save().SaveDataClass.SaveDataValue[kFirstSkillSlot + 1], 4);
}

// The keys press what shows: Enter starts, then reads the story on; on a returning player's
// title N asks, Escape says no and D starts the demonstration.
TEST(Title, KeysPressWhatShows) {
  const auto press = [](TitleGame& g, KeyPresses& keys, const char* key) {
    const bool took = keys.Press(g.game(), key);
    keys.Release(g.game(), key);
    return took;
  };
  {
    TitleGame g;
    g.BootToStart();
    KeyPresses keys;
    EXPECT_FALSE(press(g, keys, "Escape")) << "no question to say no to";
    EXPECT_TRUE(press(g, keys, "Return"));
    EXPECT_TRUE(g.Shown("AllViewButton"));
    EXPECT_TRUE(press(g, keys, "Space"));
    EXPECT_EQ(g.title().Story, 1);
  }
  TitleGame g;
  g.WriteSave(TitleGame::Returning(23));
  g.BootToStart();
  KeyPresses keys;
  EXPECT_TRUE(press(g, keys, "N"));
  EXPECT_TRUE(g.Shown("Panel"));
  EXPECT_TRUE(press(g, keys, "Escape"));
  EXPECT_FALSE(g.Shown("Panel"));
  EXPECT_TRUE(press(g, keys, "D"));
  g.game().Step();
  EXPECT_EQ(g.game().sceneName(), "Battle");
}

TEST(Title, TheStateSectionTellsWhatShows) {
  TitleGame g;
  g.Boot();
  Json t = g.State()["title"];
  EXPECT_EQ(t["Story"], 0);
  EXPECT_EQ(t["newPlayer"], true);
  EXPECT_EQ(t["TitleTx"], "見切り剣士");
  EXPECT_EQ(t["shown"]["StartButton"], false);
  g.game().Steps(120);
  t = g.State()["title"];
  for (const char* c : {"StartButton", "NewGameButton", "DemoButton", "player", "Sisho"})
    EXPECT_EQ(t["shown"][c], true) << c;
  EXPECT_EQ(t["shown"]["Panel"], false);
  EXPECT_EQ(t["shown"]["AllViewButton"], false);
}

}  // namespace
}  // namespace mikiri
