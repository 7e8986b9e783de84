// The sounds under assets/Sound: every sound source of the game's scenes has its recipe or
// tune, so none of them falls back to the blip.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/BattleState.h"
#include "app/Session.h"
#include "platform/Audio.h"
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

}  // namespace
}  // namespace mikiri
