#pragma once

#include <cstdint>

#include "platform/SceneObject.h"

namespace mikiri {

// One floor of the tower's list.
class InfTowerStoryStorage : public Behaviour {
 public:
  int32_t InfTowerStorey = 1;  // the floor, 1 or more

  // The item's tap: the floor chosen (in memory) and the confirmation asked.
  void InfTowerStorySend();
};

}  // namespace mikiri
