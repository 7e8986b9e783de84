#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/SaveSlots.h"
#include "platform/Math.h"
#include "platform/Ui.h"

namespace mikiri {

// The map's rules that are plain arithmetic on the save slots, kept apart from the scene so
// they read (and test) as the tables they are.

// Camera x of each area, Grassland (1) to Darkness (6); one arrow step is 30.
inline constexpr float kAreaCameraX[kAreaCount] = {-100, -70, -40, -10, 20, 50};
inline constexpr float kAreaCameraY = -20;
inline constexpr float kAreaCameraZ = -10;
inline constexpr float kAreaStep = 30;

// The area (1 to 6) whose camera position has this x, or 0 between or beyond them.
int AreaAtCameraX(float x);
// The area the set-up places the camera on for the last stage played: 0 to 15 (the tutorial
// is 9) Grassland, 21 to 25 Volcano, ... 61 to 65 Darkness; 0 for anything else (the tower's
// -1, the demonstration's -2, 16 to 20, ...), which places nothing.
int AreaOfLastStage(int32_t stageSelector);
// The boss stage of an area: 15, 25, ... 65.
inline int32_t BossStage(int area) {
  return 10 * area + 5;
}

// How many stage buttons of an area are open for the highest stage cleared: 1 to 5, or 0 when
// the area is not open yet and its buttons keep their state.
int OpenStages(int area, int32_t highestCleared);
// How many difficulty buttons a stage's cap opens: 1 to 4, or 0 for a cap outside 1 to 5,
// which leaves the buttons as they are.
int OpenDifficulties(int32_t cap);

// The progress band 1 to 7 of the highest stage cleared: 14 or less 1, 15 to 24 2, ...,
// 65 or more 7. Band b means b - 1 area bosses beaten.
int32_t ProgressBand(int32_t highestCleared);
// The last SkillID of the all-skills list for a band: 25, then one boss skill per band above 1.
inline int32_t LastObtainableSkill(int32_t band) {
  return 25 + (band - 1);
}

// An owned entry of the loadout's lists.
struct OwnedEntry {
  int32_t id;
  int32_t level;  // 1 or more
};
// The owned skills (types 1, 3, 5) or floor buffs (2, 4, 6) in SkillID order, from the levels
// of the save (SaveSkillBuff).
std::vector<OwnedEntry> OwnedEntries(const std::vector<int32_t>& levels, bool buffs);

// The tower opens once the Castle boss (stage 55) is beaten.
inline bool TowerOpen(int32_t highestCleared) {
  return highestCleared >= 55;
}

// The level text's numbers for an experience.
struct LevelFigures {
  float Lv = 0;           // internal level, an integral value
  float DispLv = 0;       // Lv - 9: a new game shows level 1
  float NextLvExp = 0;    // experience still missing to the next internal level
  int64_t nextShown = 0;  // 1 below one point, else the whole part of NextLvExp
};
LevelFigures LevelFiguresOf(int32_t exp);
// "Lv 1    NextLv 1\nHP 100   ATK 10" for a new game.
std::string LevelText(const LevelFigures& f);

// A floor of the tower list, "12 階", and the question before entering it.
std::string FloorText(int32_t floor);
std::string TowerQuestion(int32_t floor);

// How the all-skills list writes an entry's rarity.
struct RarityLabel {
  std::string text;     // empty: the heading keeps the template's text
  bool golden = false;  // rare and super rare: gold (255, 174, 0) and italic
  int fontSize = 0;     // 0: the template's size
};
inline constexpr uint32_t kRareGold = 0xffae00;
RarityLabel RarityOf(int32_t skillType);

// A tap, not a scroll: the finger moved 1 pixel or less up or down between press and release.
inline bool IsTap(float pressY, float releaseY) {
  const float dy = releaseY - pressY;
  return !(dy > 1 || dy < -1);
}

}  // namespace mikiri
