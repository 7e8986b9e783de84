#include "battle/BattleRules.h"

#include <limits>

namespace mikiri {

namespace {

// Slots of the records.
constexpr size_t kHighestCleared = 0;
constexpr size_t kStageSelector = 1;
constexpr size_t kDifficulty = 2;
constexpr size_t kFirstDifficultySlot = 3;  // stage 11
constexpr size_t kDaia = 42;
constexpr size_t kTowerRecord = 0;
constexpr size_t kTowerFloor = 1;

constexpr int32_t kStagesPerArea = 5;
constexpr int32_t kAreas = 6;

// Area 1 to 6 and stage 1 to 5 of a campaign selector 10 × area + stage, or false.
bool CampaignStage(int32_t selector, int32_t* area, int32_t* stage) {
  if (selector < 11 || selector > 10 * kAreas + kStagesPerArea) return false;
  const int32_t a = selector / 10, s = selector % 10;
  if (a < 1 || a > kAreas || s < 1 || s > kStagesPerArea) return false;
  *area = a;
  *stage = s;
  return true;
}

struct ClearTalk {
  int32_t stage;
  std::string_view line;
};

// The first line of each talk after an area boss's first clear; the rest of each talk is
// played by the talk scripts.
constexpr ClearTalk kClearTalks[] = {
    {15, "若者　：　よし！覚えた！！"},
    {25,
     "師匠　：　そういえば強くなりたいと言っておったがどうやって強くなる\n"
     "　　　　　つもりなんじゃ？"},
    {35, "師匠　：　お主、どうしてそんなに強くなりたいのじゃ？"},
    {45, "師匠　：　危ない"},
    {55, "若者　：　む？なにやら変な塔があるぞ"},
    {65, "師匠　：　強くなったな"},
};

}  // namespace

int32_t StagePowerUp(int32_t stageSelector) {
  int32_t area = 0, stage = 0;
  if (!CampaignStage(stageSelector, &area, &stage)) return 0;
  return stage >= 2 ? stage : 0;
}

int32_t DifficultySlot(int32_t stageSelector) {
  int32_t area = 0, stage = 0;
  if (!CampaignStage(stageSelector, &area, &stage)) return -1;
  return static_cast<int32_t>(kFirstDifficultySlot) + (area - 1) * kStagesPerArea + (stage - 1);
}

std::string_view ClearTalkOpening(int32_t stage) {
  for (const ClearTalk& t : kClearTalks)
    if (t.stage == stage) return t.line;
  return {};
}

int32_t OneMore(int32_t value) {
  return value < std::numeric_limits<int32_t>::max() ? value + 1 : value;
}

ClearRecord RecordClear(std::vector<int32_t>& SaveDataValue, std::vector<int32_t>& InfTower1) {
  ClearRecord out;
  auto& v = SaveDataValue;
  const int32_t selector = v[kStageSelector];
  const int32_t difficulty = v[kDifficulty];

  // The tower record counts only in the tower: a floor number left over from an earlier tower
  // visit must not pay for the title's demonstration.
  if (selector == -1 && InfTower1[kTowerFloor] > InfTower1[kTowerRecord]) {
    InfTower1[kTowerRecord] = InfTower1[kTowerFloor];
    v[kDaia] = OneMore(v[kDaia]);
    out.towerRecord = true;
  }

  if (selector > v[kHighestCleared]) v[kHighestCleared] = selector;

  // Difficulties open in order: only a clear on the slot's own difficulty opens the next.
  const int32_t slot = DifficultySlot(selector);
  if (slot >= 0 && v[static_cast<size_t>(slot)] == difficulty) {
    v[static_cast<size_t>(slot)] = OneMore(difficulty);
    v[kDaia] = OneMore(v[kDaia]);
    out.unlocked = true;
    if (difficulty == 1 && !ClearTalkOpening(selector).empty()) out.talk = selector;
  }
  return out;
}

}  // namespace mikiri
