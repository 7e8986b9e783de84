// The gacha on the map, tapped through as a player does: the confirmation, the purchase and
// its bytes on disk, the refusals, the effect's timed steps, the result and the chances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "data/SaveSlots.h"
#include "data/Skills.h"
#include "map/GachaRules.h"
#include "map/MGacha.h"
#include "map/MapFixture.h"
#include "map/MapRules.h"
#include "platform/Particles.h"
#include "platform/Random.h"

namespace mikiri {
namespace {

using test::MapGame;

struct Gacha : MapGame {
  explicit Gacha(int32_t gold = 100, int32_t daia = 0, int32_t cleared = 9, uint64_t seed = 7)
      : MapGame(seed) {
    slots()[kGoldSlot] = gold;
    slots()[kDaiaSlot] = daia;
    slots()[kHighestClearedSlot] = cleared;
    Open();
    Tap("GachaMenuButton");
  }
  MGacha& gacha() { return *Object("SkillBuyPanel")->GetComponent<MGacha>(); }
  Vec3 camera() { return game().FindWithTag("MainCamera")->localPosition; }
  // Steps until the result panel shows (at most a few seconds more than the effect).
  void RunEffect() {
    for (int n = 0; n < 60 * 12 && !Shown("GachaGetPanel"); ++n) game().Step();
  }
  std::vector<std::string> SoundsPlayed() {
    std::vector<std::string> names;
    for (const SoundPlay& p : session->audio().Take()) names.push_back(p.source);
    return names;
  }
  std::string Name(int32_t id) { return SkillCatalogue()[static_cast<size_t>(id)].SkillName; }
};

TEST(Gacha, ThePanelShowsThePurseAndTheDrawButtons) {
  Gacha g(1234, 56);
  EXPECT_TRUE(g.Shown("SkillBuyPanel"));
  EXPECT_TRUE(g.Shown("DownButton"));
  EXPECT_EQ(g.TextOf("MyGoldTx"), "1234");
  EXPECT_EQ(g.TextOf("MyDaiaTx"), "56");
  for (const char* b : {"NormalGachaButton", "TenGachaButton", "LuxuryGachaButton",
                        "NormalProbabilityButton", "LuxuryProbabilityButton"})
    EXPECT_TRUE(g.Shown(b)) << b;
  EXPECT_FALSE(g.Shown("GachaPanelYNButton"));
  // The purse follows the save each time the panel opens.
  g.slots()[kGoldSlot] = 77;
  g.Tap("StageMenuButton");
  g.Tap("GachaMenuButton");
  EXPECT_EQ(g.TextOf("MyGoldTx"), "77");
}

// A normal draw for exactly the 100 gold of a new game: the gold runs out, the drawn entry's
// level rises, and the main file holds both the moment yes is tapped.
TEST(Gacha, ANormalDrawSpendsRaisesAndWritesTheMainFileAtOnce) {
  Gacha g;
  const std::string secondBefore = g.ReadFile("savedataver1.json");
  const std::vector<int32_t> levelsBefore = g.levels();
  const Vec3 home = g.camera();
  g.Tap("NormalGachaButton");
  EXPECT_TRUE(g.Shown("GachaPanelYN"));
  EXPECT_EQ(g.map().GachaNo, kNormalGacha);
  EXPECT_EQ(g.map().GachaRare, kGachaNoRarity);
  EXPECT_EQ(g.MainOnDisk().SaveDataValue[kGoldSlot], 100) << "nothing is spent before yes";
  g.Tap("GachaYesButton");

  const int32_t id = g.gacha().TxID[0];
  const SaveData disk = g.MainOnDisk();
  EXPECT_EQ(disk.SaveDataValue[kGoldSlot], 0);
  EXPECT_EQ(disk.SaveSkillBuff[static_cast<size_t>(id)], levelsBefore[static_cast<size_t>(id)] + 1);
  for (size_t n = 0; n < kSaveSkillBuffSlots; ++n) {
    if (n != static_cast<size_t>(id)) {
      EXPECT_EQ(disk.SaveSkillBuff[n], levelsBefore[n]) << n;
    }
  }
  EXPECT_EQ(disk, g.save().SaveDataClass);
  EXPECT_EQ(g.ReadFile("savedataver1.json"), secondBefore) << "the second file is not written";
  EXPECT_EQ(g.TextOf("GachaGetTx"), g.Name(id));
  EXPECT_EQ(g.TextOf("MyGoldTx"), "0");
  EXPECT_TRUE(g.map().GachaRare == kGachaNormal || g.map().GachaRare == kGachaRare);

  // The show: the camera on the gacha stage, every panel and the menu hidden.
  EXPECT_EQ(g.camera(), MDisplay::GachaPosition);
  EXPECT_FALSE(g.Shown("SkillBuyPanel"));
  EXPECT_FALSE(g.Shown("DownButton"));
  EXPECT_TRUE(g.Shown("TalkingPanel"));
  g.RunEffect();
  EXPECT_TRUE(g.Shown("GachaGetPanel"));
  EXPECT_FALSE(g.Shown("DownButton"));

  // Back: the gacha panel with the new purse, the camera home, the master resting.
  g.Tap("GachaBackButton");
  EXPECT_TRUE(g.Shown("SkillBuyPanel"));
  EXPECT_TRUE(g.Shown("DownButton"));
  EXPECT_FALSE(g.Shown("GachaGetPanel"));
  EXPECT_EQ(g.camera(), home);
  EXPECT_EQ(g.TextOf("MyGoldTx"), "0");
  EXPECT_TRUE(g.Shown("Sishosa"));
  for (const char* pose : {"Sishosl", "Sishore", "Sishobo"}) EXPECT_FALSE(g.Shown(pose)) << pose;
  EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

TEST(Gacha, ShortFundsAreRefusedWithTheSoundAndNothingSpent) {
  struct Case {
    const char* button;
    int32_t gold, daia;
  };
  for (const Case& c : {Case{"NormalGachaButton", 99, 50}, Case{"TenGachaButton", 999, 50},
                        Case{"LuxuryGachaButton", 5000, 4}}) {
    SCOPED_TRACE(c.button);
    Gacha g(c.gold, c.daia);
    const std::string mainBefore = g.ReadFile("savedata.json");
    const SaveData before = g.save().SaveDataClass;
    g.Tap(c.button);
    g.SoundsPlayed();
    g.Tap("GachaYesButton");
    const auto sounds = g.SoundsPlayed();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Incorrect"), 1);
    EXPECT_EQ(g.save().SaveDataClass, before);
    EXPECT_EQ(g.ReadFile("savedata.json"), mainBefore);
    EXPECT_FALSE(g.Shown("GachaPanelYNButton"));
    EXPECT_TRUE(g.Shown("SkillBuyPanel"));
    EXPECT_EQ(g.camera(), MDisplay::StageTenPosition);
    g.game().Steps(60 * 10);
    EXPECT_FALSE(g.Shown("GachaGetPanel")) << "no effect follows a refusal";
  }
}

TEST(Gacha, ExactFundsBuyAndNoClosesTheQuestion) {
  Gacha g(1000, 5);
  g.Tap("TenGachaButton");
  g.Tap("GachaNoButton");
  EXPECT_FALSE(g.Shown("GachaPanelYNButton"));
  EXPECT_TRUE(g.Shown("SkillBuyPanel"));
  EXPECT_EQ(g.slots()[kGoldSlot], 1000);
  g.Tap("TenGachaButton");
  g.Tap("GachaYesButton");
  EXPECT_EQ(g.slots()[kGoldSlot], 0);
  g.RunEffect();
  g.Tap("GachaBackButton");
  g.Tap("LuxuryGachaButton");
  g.Tap("GachaYesButton");
  EXPECT_EQ(g.slots()[kDaiaSlot], 0);
  EXPECT_EQ(g.MainOnDisk().SaveDataValue[kDaiaSlot], 0);
}

// A seed for the game's generator under which the next ten draws of the normal kind hold
// exactly this many rare ones.
uint64_t SeedForRareDraws(int rare, int32_t band) {
  const auto pool = GachaPoolEntries(GachaPool::Rare, band);
  for (uint64_t seed = 1;; ++seed) {
    Random random(seed);
    SaveData save{NewGameSaveDataValue(), NewGameSaveSkillBuff(), 0};
    int32_t rarity = kGachaNoRarity;
    int found = 0;
    for (int n = 0; n < kTenGachaDraws; ++n) {
      const int32_t id = NormalDrawStep(band, save, random, rarity);
      found += std::find(pool.begin(), pool.end(), id) != pool.end();
    }
    if (found == rare) return seed;
  }
}

// The ten draws are listed one per line in draw order, and the effect is rare when any of
// them was rare: one rare among nine normal ones is enough.
TEST(Gacha, TenDrawsNameEveryEntryInOrderAndShowTheBestRarity) {
  for (int rare : {0, 1, 4}) {
    SCOPED_TRACE(std::to_string(rare) + " rare");
    Gacha g(1000);
    g.game().random().Seed(SeedForRareDraws(rare, 1));
    g.Tap("TenGachaButton");
    g.Tap("GachaYesButton");
    std::string names;
    int rareSeen = 0;
    const auto pool = GachaPoolEntries(GachaPool::Rare, 1);
    std::vector<int32_t> levels = NewGameSaveSkillBuff();
    for (int n = 0; n < 10; ++n) {
      const int32_t id = g.gacha().TxID[static_cast<size_t>(n)];
      names += g.Name(id) + "\n";
      rareSeen += std::find(pool.begin(), pool.end(), id) != pool.end();
      ++levels[static_cast<size_t>(id)];
    }
    EXPECT_EQ(rareSeen, rare);
    EXPECT_EQ(g.TextOf("GachaGetTx"), names);
    EXPECT_EQ(g.map().GachaRare, rare > 0 ? kGachaRare : kGachaNormal);
    EXPECT_TRUE(g.map().IsRunning(rare > 0 ? "GachaR" : "GachaN"));
    // The levels on disk are those of the ten draws.
    EXPECT_EQ(g.MainOnDisk().SaveSkillBuff, levels);
    EXPECT_EQ(g.MainOnDisk().SaveDataValue[kGoldSlot], 0);
  }
}

// Yes tapped twice, or by two fingers at once, buys once.
TEST(Gacha, ASecondYesBuysNothing) {
  {
    Gacha g(300);
    g.Tap("NormalGachaButton");
    const Vec2 yes = g.At("GachaYesButton");
    g.Down(yes, 1);
    g.Down(yes, 2);
    g.Up(yes, 1);
    g.Up(yes, 2);
    EXPECT_EQ(g.slots()[kGoldSlot], 200);
    g.gacha().GachaDrawY();  // called again by anything else: the question is closed
    EXPECT_EQ(g.slots()[kGoldSlot], 200);
    EXPECT_EQ(g.MainOnDisk().SaveDataValue[kGoldSlot], 200);
    EXPECT_EQ(g.game().runningRoutines(), 1u) << "one effect";
  }
  {
    Gacha g(300);
    const Vec2 draw = g.At("NormalGachaButton");
    g.Tap("NormalGachaButton");
    const Vec2 yes = g.At("GachaYesButton");
    g.Tap("GachaYesButton");
    // Where the buttons were, nothing takes a tap during the effect.
    for (Vec2 at : {draw, yes}) {
      g.Down(at);
      g.Up(at);
    }
    EXPECT_EQ(g.slots()[kGoldSlot], 200);
    EXPECT_FALSE(g.Shown("GachaPanelYNButton"));
  }
}

// The luxury draw is rare or super rare and plays the matching sequence.
TEST(Gacha, TheLuxuryDrawShowsRareOrSuperRare) {
  std::map<int32_t, int> shows;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    Gacha g(0, 5, 15, seed);
    g.Tap("LuxuryGachaButton");
    g.Tap("GachaYesButton");
    const int32_t id = g.gacha().TxID[0];
    const int32_t rarity = g.map().GachaRare;
    ASSERT_TRUE(rarity == kGachaRare || rarity == kGachaSuperRare);
    const auto pool =
        GachaPoolEntries(rarity == kGachaRare ? GachaPool::Rare : GachaPool::SuperRare, 2);
    EXPECT_NE(std::find(pool.begin(), pool.end(), id), pool.end()) << id;
    EXPECT_TRUE(g.map().IsRunning(rarity == kGachaRare ? "GachaR" : "GachaSR"));
    EXPECT_EQ(g.TextOf("GachaGetTx"), g.Name(id));
    ++shows[rarity];
  }
  EXPECT_GT(shows[kGachaRare], 0);
  EXPECT_GT(shows[kGachaSuperRare], 0);
}

// Every step of the effect, at its time, for each rarity: what shows and what sounds, in
// steps of 1/60 s after yes.
TEST(Gacha, TheEffectRunsItsStepsOnTime) {
  struct Show {
    int32_t rarity;
    const char *sound, *marker, *speech, *pose;
  };
  const Show shows[] = {
      {kGachaNormal, "Tirin", "bikkuri", "師匠　：　あくびがでるわい", "Sishosl"},
      {kGachaRare, "Shakin1", "onpu", "師匠　：　読みかけの本を忘れてたわい", "Sishore"},
      {kGachaSuperRare, "Shakin2", "inspiration", "師匠　：　・・・・", "Sishobo"}};
  for (const Show& s : shows) {
    SCOPED_TRACE(s.sound);
    // A luxury draw for the rare and super-rare shows, seeds tried until the rarity comes.
    std::unique_ptr<Gacha> g;
    for (uint64_t seed = 1; seed < 60; ++seed) {
      g = std::make_unique<Gacha>(100, 5, 9, seed);
      g->Tap(s.rarity == kGachaNormal ? "NormalGachaButton" : "LuxuryGachaButton");
      g->SoundsPlayed();
      g->Tap("GachaYesButton");
      if (g->map().GachaRare == s.rarity) break;
    }
    ASSERT_EQ(g->map().GachaRare, s.rarity);
    const uint64_t start = g->game().time().step();
    // The step of each sound and of each change of what shows.
    std::map<std::string, std::vector<double>> sounds;
    std::map<std::string, std::vector<std::pair<double, bool>>> changes;
    const char* watched[] = {"TalkingPanel", "Advance", s.marker,
                             "Sishosa",      s.pose,    "GachaGetPanel"};
    std::map<std::string, bool> was;
    for (const char* w : watched) was[w] = g->Shown(w);
    std::string firstSpeech = g->TextOf("TalkingText");
    std::string lastSpeech;
    const auto note = [&] {
      const double t = static_cast<double>(g->game().time().step() - start) / 60.0;
      for (const SoundPlay& p : g->session->audio().Take()) sounds[p.source].push_back(t);
      for (const char* w : watched) {
        const bool now = g->Shown(w);
        if (now != was[w]) changes[w].push_back({t, now});
        was[w] = now;
      }
      if (g->Shown("TalkingPanel")) lastSpeech = g->TextOf("TalkingText");
    };
    note();
    for (int n = 0; n < 60 * 9; ++n) {
      g->game().Step();
      note();
    }
    const double step = 1.0 / 60 + 1e-9;
    const auto at = [&](const std::vector<double>& times, size_t k, double expected) {
      ASSERT_GT(times.size(), k);
      EXPECT_NEAR(times[k], expected, 2 * step) << "#" << k;
    };
    EXPECT_EQ(firstSpeech, "師匠　：　わしが稽古してやろう");
    EXPECT_EQ(lastSpeech, s.speech);
    at(sounds["Heart"], 0, 0);
    ASSERT_EQ(sounds["KatanaClash"].size(), 4u);
    for (size_t k = 0; k < 4; ++k) at(sounds["KatanaClash"], k, 3.5 + 0.2 * static_cast<double>(k));
    at(sounds[s.sound], 0, 4.7);
    at(sounds["LastATK"], 0, 5.6);
    EXPECT_EQ(sounds.size(), 4u) << "Heart, KatanaClash, the rarity's sound and LastATK only";
    // The map music stops with the lesson.
    EXPECT_FALSE(g->map().Town->isPlaying());

    // Each watched object's changes: shown (true) or hidden, at seconds after yes.
    struct Change {
      const char* object;
      std::vector<std::pair<double, bool>> expected;
    };
    const Change expected[] = {{"TalkingPanel", {{3, false}, {6.1, true}, {8.1, false}}},
                               {"Advance", {{3, true}, {6.1, false}}},
                               {s.marker, {{4.8, true}, {5.3, false}}},
                               {"Sishosa", {{6.1, false}}},
                               {s.pose, {{6.1, true}}},
                               {"GachaGetPanel", {{8.1, true}}}};
    for (const Change& c : expected) {
      SCOPED_TRACE(c.object);
      const auto& seen = changes[c.object];
      ASSERT_EQ(seen.size(), c.expected.size());
      for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_NEAR(seen[k].first, c.expected[k].first, 2 * step) << "#" << k;
        EXPECT_EQ(seen[k].second, c.expected[k].second) << "#" << k;
      }
    }
    EXPECT_FALSE(g->map().IsRunning("GachaN") || g->map().IsRunning("GachaR") ||
                 g->map().IsRunning("GachaSR"));
  }
}

// The four puffs of smoke each move by an offset within one unit, and keep moving from draw
// to draw; the slash plays with the last cut.
TEST(Gacha, TheSmokeDriftsFromDrawToDraw) {
  Gacha g(1000);
  std::vector<Vec3> start;
  for (const char* s : {"smoke1", "smoke2", "smoke3", "smoke4"})
    start.push_back(g.Object(s)->localPosition);
  g.Tap("NormalGachaButton");
  g.Tap("GachaYesButton");
  // Through the four clashes, each puff seen playing.
  std::map<std::string, bool> played;
  for (int n = 0; n < 60 * 4 + 12; ++n) {
    g.game().Step();
    for (const char* s : {"smoke1", "smoke2", "smoke3", "smoke4"})
      played[s] |= g.Object(s)->GetComponent<ParticleEffect>()->isPlaying();
  }
  std::vector<Vec3> once;
  for (const char* s : {"smoke1", "smoke2", "smoke3", "smoke4"}) {
    once.push_back(g.Object(s)->localPosition);
    EXPECT_TRUE(played[s]) << s;
  }
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NE(once[k], start[k]) << k;
    EXPECT_LE(std::abs(once[k].x - start[k].x), 1.f);
    EXPECT_LE(std::abs(once[k].y - start[k].y), 1.f);
    EXPECT_EQ(once[k].z, start[k].z);
  }
  g.game().Steps(88);  // 5.67 s: just after the last cut at 5.6 s
  EXPECT_TRUE(g.Object("Slash")->GetComponent<ParticleEffect>()->isPlaying());
  g.RunEffect();
  g.Tap("GachaBackButton");
  g.Tap("NormalGachaButton");
  g.Tap("GachaYesButton");
  g.game().Steps(60 * 4 + 12);
  for (size_t k = 0; k < 4; ++k) {
    const Vec3 twice = g.Object("smoke" + std::to_string(k + 1))->localPosition;
    EXPECT_NE(twice, once[k]) << k;
  }
}

TEST(Gacha, TheProbabilityPanelsListTheChancesOfTheProgressBand) {
  for (int32_t cleared : {9, 15, 65}) {
    SCOPED_TRACE(cleared);
    Gacha g(100, 0, cleared);
    const int32_t band = ProgressBand(cleared);
    EXPECT_EQ(g.map().CStageChoice, band);
    g.Tap("NormalProbabilityButton");
    EXPECT_TRUE(g.Shown("ProbabillityPanel"));
    EXPECT_EQ(g.TextOf("ProbabillityTx"), ProbabilityText(false, band));
    EXPECT_EQ(g.TextOf("ProbabillityNameTx"), "");
    g.TapAt({20, 430});  // anywhere around the list closes it
    EXPECT_FALSE(g.Shown("ProbabillityBackButton"));
    EXPECT_TRUE(g.Shown("SkillBuyPanel"));
    g.Tap("LuxuryProbabilityButton");
    EXPECT_EQ(g.TextOf("ProbabillityTx"), ProbabilityText(true, band));
  }
  // With 15 cleared the rare pool holds Grassland's boss skill; with 9 it does not.
  Gacha early(100, 0, 9), later(100, 0, 15);
  early.Tap("NormalProbabilityButton");
  later.Tap("NormalProbabilityButton");
  EXPECT_EQ(early.TextOf("ProbabillityTx").find("サイクロン"), std::string::npos);
  EXPECT_NE(later.TextOf("ProbabillityTx").find("R  6%  サイクロン\n"), std::string::npos);
}

}  // namespace
}  // namespace mikiri
