#pragma once

#include <string>

#include "platform/SceneObject.h"

namespace mikiri {

// The sound box's list of clips by role. Nothing in the game reads it: every sound plays
// through a named child of the object tagged "AudioBox".
class BAudioBox : public Component {
 public:
  std::string TownBGM;
  std::string BattleBGM;
  std::string BossBGM;
  std::string ChargeATKSE;
  std::string JumpATKSE;
  std::string LastATKSE;
  std::string SlashHeavySE;
};

}  // namespace mikiri
