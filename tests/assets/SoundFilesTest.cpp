// The sounds under assets/Sound: every sound source of the game's scenes has its recipe or
// tune, so none of them falls back to the blip.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/BattleState.h"
#include "app/Session.h"
#include "battle/SpawnTable.h"
#include "enemy/EnemyEffects.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/SoundBank.h"
#include "support/TempDir.h"

namespace mikiri {
namespace {

TEST(SoundFiles, EverySoundSourceOfTheScenesHasItsRecipeOrTune) {
  test::TempDir data;
  Session session({data.str(), 1, MIKIRI_ASSET_DIR});
  const SoundBank bank = LoadSoundBank(MIKIRI_ASSET_DIR, session.log());
  std::set<std::string> clips;
  const auto collect = [&] {
    session.game().ForEachObject([&](SceneObject& o) {
      if (auto* source = o.GetComponent<AudioSource>()) clips.insert(source->clip);
    });
  };
  collect();  // the title
  ASSERT_EQ(StartBattle(session.game(), 11, 1, 0), "");
  collect();
  EXPECT_GT(clips.size(), 30u) << "the battle's sources were found";
  session.game().LoadSceneNow("Map");
  collect();
  EXPECT_TRUE(clips.count("Town")) << "the map's sources were found";
  for (const std::string& clip : clips) EXPECT_TRUE(bank.Has(clip)) << clip;
}

// The areas' battle music and the monsters' sound players, which the battle asks for by name
// while it plays.
TEST(SoundFiles, EveryAreaMusicAndMonsterSoundHasItsEntry) {
  Log log;
  const SoundBank bank = LoadSoundBank(MIKIRI_ASSET_DIR, log);
  for (const SpawnArea& area : SpawnAreas())
    if (!area.music.empty()) {
      EXPECT_NE(bank.TuneFor(area.music), nullptr) << area.name << " " << area.music;
    }
  for (int i = 0; i < kSoundPlayerCount; ++i) {
    const std::string_view child = AudioChildName(static_cast<SoundPlayer>(i));
    EXPECT_TRUE(bank.Has(child)) << child;
  }
}

// Each area's battles loop a tune of their own; the tower plays the Castle's, where it
// stands, and the title's demonstration the Volcano's.
TEST(SoundFiles, EachAreaPlaysItsOwnBattleMusic) {
  test::TempDir data;
  Session session({data.str(), 1, MIKIRI_ASSET_DIR});
  session.log().SetSink([](LogLevel, std::string_view) {});
  const SoundBank bank = LoadSoundBank(MIKIRI_ASSET_DIR, session.log());
  const std::pair<int, const char*> cases[] = {
      {9, "NBattle"},           {12, "NBattle"},      {23, "VolcanoBattle"},
      {34, "SnowyfieldBattle"}, {41, "DesertBattle"}, {55, "CastleBattle"},
      {65, "DarknessBattle"},   {-1, "CastleBattle"}, {-2, "VolcanoBattle"},
  };
  for (const auto& [stage, music] : cases) {
    SCOPED_TRACE(::testing::Message() << "stage " << stage);
    session.audio().Take();
    ASSERT_EQ(StartBattle(session.game(), stage, 1, stage == -1 ? 1 : 0), "");
    session.game().Step();
    std::vector<std::string> loops;
    for (const SoundPlay& play : session.audio().Take())
      if (!play.oneShot) loops.push_back(play.clip);
    EXPECT_EQ(loops, std::vector<std::string>{music});
    EXPECT_NE(bank.TuneFor(music), nullptr);
  }
}

}  // namespace
}  // namespace mikiri
