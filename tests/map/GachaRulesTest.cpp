#include "map/GachaRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "data/SaveSlots.h"
#include "data/Skills.h"
#include "platform/Random.h"

namespace mikiri {
namespace {

// The pools written out once more, by hand, so that a wrong table in the game shows.
const std::vector<int32_t> kNormal = {1,  2,  3,  4,  5,  6,  7,  8,  9,
                                      10, 11, 17, 18, 19, 20, 21, 22, 23};
const std::vector<int32_t> kSuperRare = {16, 24, 25};
std::vector<int32_t> RareOfBand(int32_t band) {
  std::vector<int32_t> v = {12, 13, 14, 15};
  for (int32_t b = 2; b <= band; ++b) v.push_back(24 + b);  // 26 Grassland ... 31 Darkness
  return v;
}

SaveData NewSave() {
  return SaveData{NewGameSaveDataValue(), NewGameSaveSkillBuff(), 0};
}

std::vector<int32_t> AsVector(std::span<const int32_t> s) {
  return {s.begin(), s.end()};
}

TEST(GachaPools, HoldTheirEntriesInOrderAndTheRarePoolGrowsWithTheBand) {
  for (int32_t band = 1; band <= 7; ++band) {
    EXPECT_EQ(AsVector(GachaPoolEntries(GachaPool::Normal, band)), kNormal) << band;
    EXPECT_EQ(AsVector(GachaPoolEntries(GachaPool::Rare, band)), RareOfBand(band)) << band;
    EXPECT_EQ(AsVector(GachaPoolEntries(GachaPool::SuperRare, band)), kSuperRare) << band;
  }
  // A band beyond the ends is taken as the nearest end.
  EXPECT_EQ(GachaPoolEntries(GachaPool::Rare, 0).size(), 4u);
  EXPECT_EQ(GachaPoolEntries(GachaPool::Rare, 99).size(), 10u);
  EXPECT_EQ(GachaPayback(GachaPool::Normal), 10);
  EXPECT_EQ(GachaPayback(GachaPool::Rare), 200);
  EXPECT_EQ(GachaPayback(GachaPool::SuperRare), 500);
}

// Every entry a kind of draw can yield, with its chance, from the hand-written pools.
std::map<int32_t, double> Expected(bool luxury, int32_t band) {
  std::map<int32_t, double> p;
  const auto add = [&p](const std::vector<int32_t>& pool, double share) {
    for (int32_t id : pool) p[id] += share / static_cast<double>(pool.size());
  };
  add(luxury ? RareOfBand(band) : kNormal, 0.7);
  add(luxury ? kSuperRare : RareOfBand(band), 0.3);
  return p;
}

// Many seeded draws of each kind land on each entry as often as its chance says (a
// chi-square test at about the 0.1 % level), and on nothing else: a luxury draw never yields a
// normal entry, a normal draw never a super-rare one.
TEST(GachaDraws, LandOnEveryEntryAsOftenAsItsChanceSays) {
  constexpr int kDraws = 60000;
  for (bool luxury : {false, true}) {
    for (int32_t band : {1, 2, 7}) {
      SCOPED_TRACE((luxury ? "luxury, band " : "normal, band ") + std::to_string(band));
      Random random(1000 + band + (luxury ? 50 : 0));
      SaveData save = NewSave();
      std::map<int32_t, int> counts;
      int rareEffects = 0;
      for (int n = 0; n < kDraws; ++n) {
        std::fill(save.SaveSkillBuff.begin(), save.SaveSkillBuff.end(), 0);
        int32_t rarity = kGachaNoRarity;
        const int32_t id = luxury ? LuxuryDrawStep(band, save, random, rarity)
                                  : NormalDrawStep(band, save, random, rarity);
        ++counts[id];
        EXPECT_EQ(save.SaveSkillBuff[static_cast<size_t>(id)], 1);
        rareEffects += rarity == (luxury ? kGachaSuperRare : kGachaRare);
      }
      const auto expected = Expected(luxury, band);
      double chi2 = 0;
      for (const auto& [id, n] : counts) {
        auto e = expected.find(id);
        ASSERT_NE(e, expected.end()) << "drew " << id << ", which this kind cannot yield";
      }
      for (const auto& [id, p] : expected) {
        const double e = p * kDraws;
        const double d = counts[id] - e;
        chi2 += d * d / e;
      }
      // Degrees of freedom: entries - 1 (at most 27); 0.1 % critical value of 27 is 55.5.
      EXPECT_LT(chi2, 56.0) << "entries " << expected.size();
      EXPECT_NEAR(rareEffects, 0.3 * kDraws, 5 * std::sqrt(0.21 * kDraws));
    }
  }
}

// Levels rise to 10; from there the pool's payback goes to the gold and the level stays.
TEST(GachaDraws, RaiseLevelsToTenThenPayBack) {
  struct Case {
    GachaPool pool;
    int32_t level, levelAfter, goldAdded;
  };
  const Case cases[] = {{GachaPool::Normal, 0, 1, 0},       {GachaPool::Normal, 9, 10, 0},
                        {GachaPool::Normal, 10, 10, 10},    {GachaPool::Rare, 9, 10, 0},
                        {GachaPool::Rare, 10, 10, 200},     {GachaPool::SuperRare, 9, 10, 0},
                        {GachaPool::SuperRare, 10, 10, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.pool)) + " at level " + std::to_string(c.level));
    SaveData save = NewSave();
    for (int32_t id : GachaPoolEntries(c.pool, 7))
      save.SaveSkillBuff[static_cast<size_t>(id)] = c.level;
    const int32_t gold = save.SaveDataValue[kGoldSlot];
    Random random(3);
    const int32_t id = DrawFromPool(c.pool, 7, save, random);
    EXPECT_EQ(save.SaveSkillBuff[static_cast<size_t>(id)], c.levelAfter);
    EXPECT_EQ(save.SaveDataValue[kGoldSlot], gold + c.goldAdded);
  }
  // The gold stops at its largest value rather than wrapping round.
  SaveData rich = NewSave();
  for (int32_t id : kSuperRare) rich.SaveSkillBuff[static_cast<size_t>(id)] = 10;
  rich.SaveDataValue[kGoldSlot] = 2147483547;
  Random random(4);
  DrawFromPool(GachaPool::SuperRare, 1, rich, random);
  EXPECT_EQ(rich.SaveDataValue[kGoldSlot], 2147483647);
}

// The effect of ten draws is rare when any of them was rare, else normal; a rare draw met
// later is not lowered by the normal ones after it.
TEST(GachaDraws, TenDrawsShowRareWhenAnyOfThemWasRare) {
  const std::vector<int32_t> rare = RareOfBand(3);
  int withRare = 0, withoutRare = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Random random(seed);
    SaveData save = NewSave();
    int32_t rarity = kGachaNoRarity;
    bool anyRare = false;
    for (int n = 0; n < kTenGachaDraws; ++n) {
      const int32_t id = NormalDrawStep(3, save, random, rarity);
      anyRare |= std::count(rare.begin(), rare.end(), id) > 0;
      EXPECT_EQ(rarity, anyRare ? kGachaRare : kGachaNormal) << "seed " << seed << " draw " << n;
    }
    (anyRare ? withRare : withoutRare)++;
  }
  EXPECT_GT(withRare, 0);
  EXPECT_GT(withoutRare, 0);
}

TEST(GachaPrices, AreMetByExactFundsAndRefusedOneShort) {
  struct Case {
    int32_t gachaNo, gold, daia;
    bool affordable;
  };
  const Case cases[] = {{kNormalGacha, 100, 0, true}, {kNormalGacha, 99, 50, false},
                        {kTenGacha, 1000, 0, true},   {kTenGacha, 999, 50, false},
                        {kLuxuryGacha, 0, 5, true},   {kLuxuryGacha, 5000, 4, false},
                        {0, 5000, 50, false},         {4, 5000, 50, false}};
  for (const Case& c : cases) {
    SaveData save = NewSave();
    save.SaveDataValue[kGoldSlot] = c.gold;
    save.SaveDataValue[kDaiaSlot] = c.daia;
    EXPECT_EQ(CanAfford(c.gachaNo, save), c.affordable)
        << c.gachaNo << " with " << c.gold << " gold, " << c.daia << " daia";
  }
}

TEST(GachaChances, AreWrittenWithSevenSignificantDigitsAndNoTrailingZeros) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{70.0 / 18, "3.888889"},
                        {7.5, "7.5"},
                        {10, "10"},
                        {70.0 / 6, "11.66667"},
                        {30.0 / 7, "4.285714"},
                        {100, "100"},
                        {70.0 / 9, "7.777778"},
                        {3, "3"},
                        {0.5, "0.5"}};
  for (const Case& c : cases) EXPECT_EQ(ChanceFigure(c.value), c.text) << c.value;
}

// The figures of both panels for every band, worked out from the pools.
TEST(GachaChances, MatchThePanelsTableForEveryBand) {
  struct Row {
    int32_t band;
    const char *normalN, *normalR, *luxurySR, *luxuryR;
  };
  const Row rows[] = {
      {1, "3.888889", "7.5", "10", "17.5"},   {2, "3.888889", "6", "10", "14"},
      {3, "3.888889", "5", "10", "11.66667"}, {4, "3.888889", "4.285714", "10", "10"},
      {5, "3.888889", "3.75", "10", "8.75"},  {6, "3.888889", "3.333333", "10", "7.777778"},
      {7, "3.888889", "3", "10", "7"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.band);
    EXPECT_EQ(ChanceFigure(EntryChance(false, r.band, 1)), r.normalN);
    EXPECT_EQ(ChanceFigure(EntryChance(false, r.band, 23)), r.normalN);
    EXPECT_EQ(ChanceFigure(EntryChance(false, r.band, 12)), r.normalR);
    EXPECT_EQ(ChanceFigure(EntryChance(false, r.band, 24 + r.band)), r.band > 1 ? r.normalR : "0");
    EXPECT_EQ(ChanceFigure(EntryChance(true, r.band, 16)), r.luxurySR);
    EXPECT_EQ(ChanceFigure(EntryChance(true, r.band, 25)), r.luxurySR);
    EXPECT_EQ(ChanceFigure(EntryChance(true, r.band, 15)), r.luxuryR);
    EXPECT_EQ(ChanceFigure(EntryChance(false, r.band, 16)), "0");
    EXPECT_EQ(ChanceFigure(EntryChance(true, r.band, 1)), "0");
  }
}

std::string Line(const char* tag, const char* figure, int32_t id) {
  return std::string(tag) + figure + "%  " + SkillCatalogue()[static_cast<size_t>(id)].SkillName +
         "\n";
}

TEST(GachaChances, PanelsListTheirEntriesInSkillIDOrder) {
  // Band 2: the normal entries 1 to 11 and 17 to 23, the rare ones at 12 to 15 and 26.
  std::string normal = "\nノーマルガチャ確率\n\n";
  for (int32_t id = 1; id <= 11; ++id) normal += Line("N  ", "3.888889", id);
  for (int32_t id = 12; id <= 15; ++id) normal += Line("R  ", "6", id);
  for (int32_t id = 17; id <= 23; ++id) normal += Line("N  ", "3.888889", id);
  normal += Line("R  ", "6", 26);
  EXPECT_EQ(ProbabilityText(false, 2), normal);

  std::string luxury = "\n高級ガチャ確率\n\n";
  for (int32_t id = 12; id <= 15; ++id) luxury += Line("R  ", "14", id);
  luxury += Line("SR ", "10", 16);
  luxury += Line("SR ", "10", 24);
  luxury += Line("SR ", "10", 25);
  luxury += Line("R  ", "14", 26);
  EXPECT_EQ(ProbabilityText(true, 2), luxury);

  // Band 7 lists every boss skill; a band outside 1 to 7 lists nothing under the heading.
  EXPECT_NE(ProbabilityText(false, 7).find(Line("R  ", "3", 31)), std::string::npos);
  EXPECT_EQ(ProbabilityText(false, 1).find("サイクロン"), std::string::npos);
  EXPECT_EQ(ProbabilityText(false, 0), "\nノーマルガチャ確率\n\n");
  EXPECT_EQ(ProbabilityText(true, 8), "\n高級ガチャ確率\n\n");
}

}  // namespace
}  // namespace mikiri
