#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace mikiri {

// The battle director's rules that are plain arithmetic on the stage selector and the save
// slots, kept apart from the scene so they read (and test) as the tables they are.

// Stage power-up tier read by the enemy set-up: the last digit of a campaign stage 12 to 15,
// 22 to 25, ... 62 to 65; 0 for the first stage of an area, the tutorial, the tower, the
// demonstration and anything unknown.
int32_t StagePowerUp(int32_t stageSelector);

// The talk opened by the first difficulty-1 clear of an area boss (stages 15, 25, ... 65),
// with the line the talk panel shows first; an empty line for every other stage.
std::string_view ClearTalkOpening(int32_t stage);

// One more, held at the largest 32-bit value: daia and the tower floor never wrap.
int32_t OneMore(int32_t value);

// What a clear changed in the records.
struct ClearRecord {
  bool towerRecord = false;  // a new highest tower floor, paid 1 daia
  bool unlocked = false;     // the next difficulty of this stage opened, paid 1 daia
  int32_t talk = 0;          // TalkingStage of the talk this clear opens, 0 for none
};

// Records a stage clear in the two save records (slots of SaveDataValue and InfTower1): the
// tower record, the highest stage cleared, the difficulty unlock, the daia and the talk that
// is due. The records must have their full slot counts, as the save store guarantees.
ClearRecord RecordClear(std::vector<int32_t>& SaveDataValue, std::vector<int32_t>& InfTower1);

}  // namespace mikiri
