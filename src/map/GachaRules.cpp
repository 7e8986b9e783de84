/*
 * Decides what a gacha draw gives and what the odds are. A draw step first rolls which of two
 * pools to use, then DrawFromPool picks an entry evenly and raises its level or pays gold into the
 * save. The odds come from the same pool lists and the same threshold as the draws, so the figures
 * shown follow any change to them. Nothing here takes the price or writes the save to disk.
 */
#include "map/GachaRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "data/SaveData.h"
#include "data/SaveSlots.h"
#include "data/Skills.h"
#include "platform/Random.h"

namespace mikiri {

namespace {

// The normal pool: the eleven slashes (r = SkillID), then the guard and the six floor buffs.
constexpr int32_t kNormalPool[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 18, 19, 20, 21, 22, 23};
// The rare pool: the four rare skills, then the boss skills from Grassland to Darkness, one
// more for each area boss beaten.
constexpr int32_t kRarePool[] = {12, 13, 14, 15, 26, 27, 28, 29, 30, 31};
// This many entries at the front of kRarePool are open in every band, so the boss skills have to
// stay behind them.
constexpr int32_t kRareSkillsAlways = 4;
// The super-rare pool: the sword dance, the healing floor buff and the healing skill.
constexpr int32_t kSuperRarePool[] = {16, 24, 25};

constexpr int32_t kFirstBand = 1;
constexpr int32_t kLastBand = 7;
// The highest band has to open exactly the whole pool: 4 + (7 - 1) = 10 entries. A skill or band
// added on one side alone stops the build.
static_assert(kRareSkillsAlways + (kLastBand - kFirstBand) == std::size(kRarePool));

// Out of 10: a draw of the normal kind is rare from 8 on, the luxury draw super rare.
constexpr int kOutOfTen = 10;
// Of the values 1 to 10, the three values 8, 9 and 10 give the better pool.
constexpr int kBetterFrom = 8;
constexpr double kBetterShare = 100.0 * (kOutOfTen - kBetterFrom + 1) / kOutOfTen;  // 30 %

int32_t ClampBand(int32_t band) {
  return std::clamp(band, kFirstBand, kLastBand);
}

// Added in 64 bits, so the sum can't overflow before it is capped at the largest 32-bit value.
int32_t AddGold(int32_t gold, int32_t add) {
  const int64_t sum = static_cast<int64_t>(gold) + add;
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// The part of the pool's draws that give this skill: 0 if it isn't in the pool, 1/6 for a rare
// skill in band 3. None of the three pools is empty, so the division holds.
double ShareInPool(GachaPool pool, int32_t band, int32_t skillID) {
  const auto entries = GachaPoolEntries(pool, band);
  const auto hits = std::count(entries.begin(), entries.end(), skillID);
  return static_cast<double>(hits) / static_cast<double>(entries.size());
}

}  // namespace

// The spans point at constant arrays and stay valid. The band matters for the rare pool alone.
std::span<const int32_t> GachaPoolEntries(GachaPool pool, int32_t band) {
  switch (pool) {
    case GachaPool::Normal:
      return kNormalPool;
    case GachaPool::Rare:
      // Band 1 opens 4 entries, band 3 opens 4 + 3 - 1 = 6, ending with SkillID 27.
      return std::span<const int32_t>(kRarePool).first(
          static_cast<size_t>(kRareSkillsAlways + ClampBand(band) - kFirstBand));
    case GachaPool::SuperRare:
      return kSuperRarePool;
  }
  return {};
}

int32_t GachaPayback(GachaPool pool) {
  switch (pool) {
    case GachaPool::Normal:
      return 10;
    case GachaPool::Rare:
      return 200;
    case GachaPool::SuperRare:
      return 500;
  }
  return 0;
}

int32_t DrawFromPool(GachaPool pool, int32_t band, SaveData& save, Random& random) {
  const auto entries = GachaPoolEntries(pool, band);
  // The upper end is excluded, hence the + 1; r then runs from 1 to the pool's size and r - 1 is
  // the index.
  const int r = random.Range(1, static_cast<int>(entries.size()) + 1);
  const int32_t id = entries[static_cast<size_t>(r - 1)];
  // The SkillID is also the index into SaveSkillBuff, and the reference changes the save in place.
  int32_t& level = save.SaveSkillBuff[static_cast<size_t>(id)];
  if (level < kMaxSkillLevel) {
    ++level;
  } else {
    int32_t& gold = save.SaveDataValue[kGoldSlot];
    gold = AddGold(gold, GachaPayback(pool));
  }
  return id;
}

// The rarity is carried from draw to draw by the caller. Once a draw made it rare, later normal
// draws leave it rare; starting from 0, a normal draw makes it 1.
int32_t NormalDrawStep(int32_t band, SaveData& save, Random& random, int32_t& rarity) {
  if (random.Range(1, kOutOfTen + 1) >= kBetterFrom) {
    rarity = kGachaRare;
    return DrawFromPool(GachaPool::Rare, band, save, random);
  }
  if (rarity <= kGachaNoRarity) rarity = kGachaNormal;
  return DrawFromPool(GachaPool::Normal, band, save, random);
}

// Sets the rarity whatever it was before, unlike the normal step.
int32_t LuxuryDrawStep(int32_t band, SaveData& save, Random& random, int32_t& rarity) {
  if (random.Range(1, kOutOfTen + 1) >= kBetterFrom) {
    rarity = kGachaSuperRare;
    return DrawFromPool(GachaPool::SuperRare, band, save, random);
  }
  rarity = kGachaRare;
  return DrawFromPool(GachaPool::Rare, band, save, random);
}

bool CanAfford(int32_t gachaNo, const SaveData& save) {
  const int32_t gold = save.SaveDataValue[kGoldSlot];
  switch (gachaNo) {
    case kNormalGacha:
      return gold >= kNormalGachaGold;
    case kTenGacha:
      return gold >= kTenGachaGold;
    case kLuxuryGacha:
      return save.SaveDataValue[kDaiaSlot] >= kLuxuryGachaDaia;
    default:
      return false;
  }
}

// Weighs the share in each pool by the chance of that pool. In band 1, SkillID 1 is one of 18
// normal entries: 70 / 18 = 3.888889 %. A skill in neither pool gets 0.
double EntryChance(bool luxury, int32_t band, int32_t skillID) {
  // The normal kind draws normal or rare, the luxury kind rare or super rare.
  const GachaPool worse = luxury ? GachaPool::Rare : GachaPool::Normal;
  const GachaPool better = luxury ? GachaPool::SuperRare : GachaPool::Rare;
  return (100.0 - kBetterShare) * ShareInPool(worse, band, skillID) +
         kBetterShare * ShareInPool(better, band, skillID);
}

std::string ChanceFigure(double percent) {
  return fmt::format("{:.7g}", percent);
}

std::string ProbabilityText(bool luxury, int32_t band) {
  std::string text = luxury ? "\n高級ガチャ確率\n\n" : "\nノーマルガチャ確率\n\n";
  // Stops at the heading, although the pools themselves would take such a band as the nearest
  // valid one.
  if (band < kFirstBand || band > kLastBand) return text;
  const auto catalogue = SkillCatalogue();
  // Each band above the first adds one boss skill: band 1 ends at 25, band 7 at 31. The catalogue
  // is indexed by SkillID, so it has to reach that far.
  const int32_t last = 25 + (band - 1);
  for (int32_t id = 0; id <= last; ++id) {
    const SkillData& skill = catalogue[static_cast<size_t>(id)];
    const char* tag = nullptr;
    // Type 3 is listed for both kinds, since both can draw from the rare pool.
    if (skill.SkillType == 3)
      tag = "R  ";
    else if (!luxury && (skill.SkillType == 1 || skill.SkillType == 2))
      tag = "N  ";
    else if (luxury && (skill.SkillType == 5 || skill.SkillType == 6))
      tag = "SR ";
    // Types that belong to neither of the kind's pools get no line.
    if (!tag) continue;
    text += tag;
    text += ChanceFigure(EntryChance(luxury, band, id));
    text += "%  ";
    text += skill.SkillName;
    text += '\n';
  }
  return text;
}

}  // namespace mikiri
