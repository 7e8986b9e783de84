// The sword dance (16), four swords falling on the monster for no stamina, and the heal (25),
// which works whatever else the player is doing.
#include <algorithm>

#include "data/PStatus.h"
#include "platform/Audio.h"
#include "platform/Game.h"
#include "player/BPCondition.h"

namespace mikiri {

void BPCondition::PSwordRain() {
  if (!(CanAct() && StaminaAbove(0.2f) && Ready(16))) return;
  ShowAtEnemy(SwordRainObj);  // it stays shown
  Rearm(BAniColliderScriptSwordRain, 0.2f * static_cast<float>(SkillLevel(16)) + 2);
  Play(paniswordrain);
  StartRoutine(&BPCondition::PswordRainAudio, "PswordRainAudio");
  CoolDown(16);
}

Routine BPCondition::PswordRainAudio() {
  Play(SwordRainAudio);
  co_await Seconds(0.6f);
  Play(SwordRainAudio2);
}

void BPCondition::Heal() {
  if (!(Ready(25) && !PDead)) return;
  Play(HealAudio);
  if (PStatusScript) {
    PStatus& s = *PStatusScript;
    const float gain = s.HP * (0.03f * static_cast<float>(SkillLevel(25)) + 0.2f);
    // Up to the maximum; hit points above it (a level-up's) are not taken away.
    s.NHP = std::max(s.NHP, std::min(s.HP, s.NHP + gain));
    s.HPDisp();
  }
  CoolDown(25);
}

}  // namespace mikiri
