#pragma once

#include <cstddef>
#include <cstdint>

namespace mikiri {

// Every slot of the two save records by name. The numbers are the layout of the files that
// players already have, so they never change; code names a slot only through this header.

// ---- SaveData::SaveDataValue ----

inline constexpr size_t kHighestClearedSlot = 0;  // highest stage number cleared (progress)
inline constexpr size_t kStageSelectorSlot = 1;   // the battle the next "Battle" scene runs
inline constexpr size_t kDifficultySlot = 2;      // difficulty of that battle, 1 to 4
// One slot per campaign stage: the highest difficulty unlocked there, 1 to 5. Stage 11 is the
// first, then 12 to 15, 21 to 25 and so on to 65; StageCapSlot finds a stage's.
inline constexpr size_t kFirstStageCapSlot = 3;
inline constexpr size_t kLastStageCapSlot = 32;
inline constexpr size_t kExpSlot = 33;
// Equipped skills, slots 1 to 4 of the loadout, as SkillID.
inline constexpr size_t kFirstSkillSlot = 34;
inline constexpr size_t kSkillSlotCount = 4;
// Floor buffs on panels A (front), C (centre) and B (back), in this order, as SkillID.
inline constexpr size_t kPanelASlot = 38;
inline constexpr size_t kPanelCSlot = 39;
inline constexpr size_t kPanelBSlot = 40;
inline constexpr size_t kFirstPanelSlot = kPanelASlot;
inline constexpr size_t kPanelSlotCount = 3;
// Every slot that holds a SkillID: the skills, then the panels.
inline constexpr size_t kFirstLoadoutSlot = kFirstSkillSlot;
inline constexpr size_t kLastLoadoutSlot = kPanelBSlot;
inline constexpr size_t kGoldSlot = 41;
inline constexpr size_t kDaiaSlot = 42;
inline constexpr size_t kSaveDataValueSlots = 43;

// ---- SaveData::SaveSkillBuff: the level, 0 to 10, of the skill or buff whose SkillID is the
// index ----

inline constexpr size_t kSaveSkillBuffSlots = 32;

// ---- SaveDataVer1::InfTower1 ----

inline constexpr size_t kTowerRecordSlot = 0;  // highest tower floor cleared
inline constexpr size_t kTowerFloorSlot = 1;   // floor being fought; -1 outside the tower
inline constexpr size_t kInfTowerSlots = 2;

// ---- SaveDataVer1::Ad, a field of its own: advert-removal videos watched ----

// From this many on, the banner and the interstitial adverts stop.
inline constexpr int32_t kAdsRemovedAt = 20;

// ---- campaign stages ----

inline constexpr int32_t kAreaCount = 6;
inline constexpr int32_t kStagesPerArea = 5;

// Area 1 to 6 and stage 1 to 5 of a campaign stage selector 10 × area + stage; false for the
// tutorial, the tower, the demonstration and anything unknown.
constexpr bool CampaignStage(int32_t selector, int32_t* area, int32_t* stage) {
  if (selector < 11 || selector > 10 * kAreaCount + kStagesPerArea) return false;
  const int32_t a = selector / 10, s = selector % 10;
  if (a < 1 || a > kAreaCount || s < 1 || s > kStagesPerArea) return false;
  *area = a;
  *stage = s;
  return true;
}

// The slot of a campaign stage's highest unlocked difficulty: stage 11 is slot 3, 15 slot 7,
// 21 slot 8, ..., 65 slot 32. -1 for anything that is not a campaign stage.
constexpr int32_t StageCapSlot(int32_t stageSelector) {
  int32_t area = 0, stage = 0;
  if (!CampaignStage(stageSelector, &area, &stage)) return -1;
  return static_cast<int32_t>(kFirstStageCapSlot) + (area - 1) * kStagesPerArea + (stage - 1);
}

static_assert(kLastStageCapSlot - kFirstStageCapSlot + 1 == kAreaCount * kStagesPerArea);
static_assert(StageCapSlot(65) == static_cast<int32_t>(kLastStageCapSlot));
static_assert(kLastStageCapSlot + 1 == kExpSlot && kExpSlot + 1 == kFirstSkillSlot);
static_assert(kFirstSkillSlot + kSkillSlotCount == kFirstPanelSlot);
static_assert(kFirstPanelSlot + kPanelSlotCount == kGoldSlot && kGoldSlot + 1 == kDaiaSlot);
static_assert(kDaiaSlot + 1 == kSaveDataValueSlots);

}  // namespace mikiri
