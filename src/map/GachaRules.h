#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace mikiri {

class Random;
struct SaveData;

// The gacha's rules as plain arithmetic on the save: the three pools, the draws of a
// purchase and the chance of every entry, kept apart from the map scene so that they read
// (and test) as the tables they are.

// The purchases, as the confirmation remembers them (GachaNo).
inline constexpr int32_t kNormalGacha = 1;  // one draw for 100 gold
inline constexpr int32_t kTenGacha = 2;     // ten draws for 1000 gold
inline constexpr int32_t kLuxuryGacha = 3;  // one draw for 5 daia, rare or better
inline constexpr int32_t kNormalGachaGold = 100;
inline constexpr int32_t kTenGachaGold = 1000;
inline constexpr int32_t kLuxuryGachaDaia = 5;
inline constexpr int kTenGachaDraws = 10;

// The rarity of the effect a purchase shows (GachaRare): the best pool drawn from.
inline constexpr int32_t kGachaNoRarity = 0;
inline constexpr int32_t kGachaNormal = 1;
inline constexpr int32_t kGachaRare = 2;
inline constexpr int32_t kGachaSuperRare = 3;

// Levels stop at 10; drawing an entry already there pays its pool's gold back instead.
inline constexpr int32_t kMaxSkillLevel = 10;

enum class GachaPool { Normal, Rare, SuperRare };

// The entries of a pool in the order its random value picks them. The rare pool holds the
// four rare skills and one boss skill for each progress band above 1 (band 1 to 7; a band
// outside is taken as the nearest end).
std::span<const int32_t> GachaPoolEntries(GachaPool pool, int32_t band);
// Gold paid back for drawing an entry of this pool that is already at level 10.
int32_t GachaPayback(GachaPool pool);

// One pool draw: a random value r from 1 to the pool's size picks the entry; its level rises
// by one, or at level 10 the payback is added to the gold. Returns the entry's SkillID.
int32_t DrawFromPool(GachaPool pool, int32_t band, SaveData& save, Random& random);
// One draw of the normal kind: 30 % rare (rarity becomes rare), else normal (rarity becomes
// normal unless it is already set). Returns the entry's SkillID.
int32_t NormalDrawStep(int32_t band, SaveData& save, Random& random, int32_t& rarity);
// The luxury draw: 30 % super rare, else rare; sets the rarity to match.
int32_t LuxuryDrawStep(int32_t band, SaveData& save, Random& random, int32_t& rarity);

// Whether the save holds the price of a purchase (1 to 3); false for any other number.
bool CanAfford(int32_t gachaNo, const SaveData& save);

// The chance, in percent, that one draw of the normal kind (luxury false) or of the luxury
// kind yields the entry, worked out from the pools of the band.
double EntryChance(bool luxury, int32_t band, int32_t skillID);
// A chance as the panels write it: at most seven significant digits, no trailing zeros
// ("3.888889", "7.5", "10").
std::string ChanceFigure(double percent);
// The probability panel's text: the heading, then one line per entry of the panel's
// rarities among SkillID 0 to 25 + (band - 1): tag, chance, "%  ", name. A band outside
// 1 to 7 lists no entry.
std::string ProbabilityText(bool luxury, int32_t band);

}  // namespace mikiri
