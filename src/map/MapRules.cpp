/*
 * Turns saved progress, skill levels and experience into what the map shows: areas, open buttons,
 * owned entries and texts. The functions keep no state, and several use 0 to tell the caller to
 * leave the scene as it is.
 */
#include "map/MapRules.h"

#include <fmt/format.h>

#include <cmath>

#include "data/PStatus.h"
#include "data/Skills.h"

namespace mikiri {

int AreaAtCameraX(float x) {
  // Exact comparison works because the table holds whole numbers, which a float stores exactly:
  // -40 gives area 3, while -55, halfway through a step, gives 0.
  for (int i = 0; i < kAreaCount; ++i)
    if (x == kAreaCameraX[i]) return i + 1;
  return 0;
}

int AreaOfLastStage(int32_t stage) {
  if (stage >= 0 && stage <= 15) return 1;
  for (int area = 2; area <= kAreaCount; ++area)
    if (stage >= 10 * area + 1 && stage <= 10 * area + 5) return area;
  return 0;
}

// For area 3, s is 30: cleared 25 opens one stage, 32 opens 32 - 30 + 1 = 3, and 34 or more opens
// all five.
int OpenStages(int area, int32_t cleared) {
  if (area == 1) {
    if (cleared <= 10) return 1;
    if (cleared >= 14) return 5;
    return cleared - 9;  // 11 → 2, 12 → 3, 13 → 4
  }
  if (area < 2 || area > kAreaCount) return 0;
  const int32_t s = 10 * area;
  if (cleared == s - 5) return 1;  // the previous area's boss
  if (cleared >= s + 4) return 5;
  if (cleared >= s + 1) return cleared - s + 1;  // s + 1 → 2, ..., s + 3 → 4
  return 0;
}

int OpenDifficulties(int32_t cap) {
  if (cap >= 1 && cap <= 3) return cap;
  if (cap == 4 || cap == 5) return 4;
  return 0;
}

int32_t ProgressBand(int32_t cleared) {
  if (cleared <= 14) return 1;
  if (cleared >= 65) return 7;
  // Integer division drops the units: 37 gives 22 / 10 + 2 = 4.
  return (cleared - 15) / 10 + 2;  // 15 to 24 → 2, ..., 55 to 64 → 6
}

std::vector<OwnedEntry> OwnedEntries(const std::vector<int32_t>& levels, bool buffs) {
  std::vector<OwnedEntry> out;
  for (const SkillData& e : SkillCatalogue()) {
    const auto id = static_cast<size_t>(e.SkillID);
    // Levels are indexed by SkillID, so a save shorter than the catalogue counts the missing
    // entries as not owned.
    if (id >= levels.size() || levels[id] < 1) continue;
    if (buffs ? IsBuffType(e.SkillType) : IsSkillType(e.SkillType))
      out.push_back({e.SkillID, levels[id]});
  }
  return out;
}

LevelFigures LevelFiguresOf(int32_t exp) {
  LevelFigures f;
  // The battle's own level (data/PStatus): the plain quotient of logarithms in single
  // precision lands one level high a few points short of a power of 1.25 (from about
  // 213,821 points up), and the map would promise a level the battle does not give.
  const int32_t lv = LevelFromExp(exp);
  f.Lv = static_cast<float>(lv);
  f.DispLv = f.Lv - 9;
  // The next level starts at 1.25 to the power lv + 1. With lv 10 and 10 points that is about
  // 11.64, so 1.64 are missing and 1 is shown.
  f.NextLvExp = static_cast<float>(std::pow(1.25, lv + 1) - static_cast<double>(exp));
  f.nextShown = f.NextLvExp < 1 ? 1 : static_cast<int64_t>(f.NextLvExp);
  return f;
}

// HP and ATK come from the internal level, not the displayed one: internal level 13 shows as Lv 4
// with HP 130 and ATK 11, the half point being cut off.
std::string LevelText(const LevelFigures& f) {
  const auto lv = static_cast<int64_t>(f.Lv);
  return fmt::format("Lv {}    NextLv {}\nHP {}   ATK {}", static_cast<int64_t>(f.DispLv),
                     f.nextShown, lv * 10, static_cast<int64_t>(f.Lv * 0.5f + 5));
}

std::string FloorText(int32_t floor) {
  return fmt::format("{} 階", floor);
}

std::string TowerQuestion(int32_t floor) {
  return fmt::format("{} 階に入場しますか？", floor);
}

RarityLabel RarityOf(int32_t type) {
  switch (type) {
    case 1:
    case 2:
      return {"ノーマル", false, 0};
    case 3:
    case 4:
      return {"レア", true, 0};
    case 5:
    case 6:
      return {"Sレア", true, 25};
    default:
      return {};
  }
}

}  // namespace mikiri
