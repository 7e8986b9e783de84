#include "battle/BattleRules.h"

#include <limits>

#include "battle/SpawnTable.h"
#include "data/SaveSlots.h"

namespace mikiri {

namespace {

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
  const int32_t selector = v[kStageSelectorSlot];
  const int32_t difficulty = v[kDifficultySlot];

  // The tower record counts only in the tower: a floor number left over from an earlier tower
  // visit must not pay for the title's demonstration.
  if (selector == kTowerStage && InfTower1[kTowerFloorSlot] > InfTower1[kTowerRecordSlot]) {
    InfTower1[kTowerRecordSlot] = InfTower1[kTowerFloorSlot];
    v[kDaiaSlot] = OneMore(v[kDaiaSlot]);
    out.towerRecord = true;
  }

  if (selector > v[kHighestClearedSlot]) v[kHighestClearedSlot] = selector;

  // Difficulties open in order: only a clear on the slot's own difficulty opens the next.
  const int32_t slot = StageCapSlot(selector);
  if (slot >= 0 && v[static_cast<size_t>(slot)] == difficulty) {
    v[static_cast<size_t>(slot)] = OneMore(difficulty);
    v[kDaiaSlot] = OneMore(v[kDaiaSlot]);
    out.unlocked = true;
    if (difficulty == 1 && !ClearTalkOpening(selector).empty()) out.talk = selector;
  }
  return out;
}

}  // namespace mikiri
