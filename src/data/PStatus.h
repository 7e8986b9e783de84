#pragma once

#include <cstdint>
#include <string>

#include "platform/SceneObject.h"

namespace mikiri {

class SaveJson;
class Slider;
class Text;

// The whole part of log base 1.25 of the experience; below 1 experience there is no level.
int32_t LevelFromExp(int32_t exp);
// "73 / 110": the whole part of the current hit points (0 once they fall below it) and the
// maximum.
std::string HpText(float nhp, float hp);
// Gold, a line break, daia.
std::string CurrencyText(int32_t gold, int32_t daia);
// The player's attack at a level, before any factor.
float AttackOfLevel(int32_t lv);

// The player's numbers during one battle: level, attack, hit points and the factors that
// panels, floor buffs, guard and boss skills put on attack, damage taken and stamina.
class PStatus : public Behaviour {
 public:
  int32_t Lv = 0;
  int32_t NLv = 0;  // recomputed after a gain, compared with Lv to spot a level-up
  int32_t exp = 0;
  float ATK = 0;
  float ATKMagnification = 1;  // the panel stood on
  float BuffATK = 1;           // the floor buff
  float SkillATK = 1;          // the equipped Volcano boss skill
  float SumATK = 0;
  float SkillDamageCut = 1;
  float GuardDamageCut = 1;
  float BuffDamageCut = 1;
  float BuffSTHealUp = 1;
  float SkillSTHealUp = 1;
  float GuardSTUp = 1;  // 0 while guarding
  float HP = 0;
  float NHP = 0;

  SceneObject* DataObject = nullptr;
  SaveJson* SavejsonScript = nullptr;
  SceneObject* BattleCanvas = nullptr;
  Slider* HPSlider = nullptr;
  Slider* SPSlider = nullptr;
  Text* HpTx = nullptr;
  Text* GDTx = nullptr;

  // Set-up runs in Awake: the battle director's set-up reads these numbers.
  void Awake() override;
  void PStatuRenewal();
  // SumATK from ATK and the factors of the panel, the floor buff and the boss skill: the one
  // place the player's attack is put together.
  void RenewSumATK();
  // After experience was added: true when the level changed. The new level heals 10 hit
  // points, not to full; the caller plays the level-up and rewrites the level text.
  bool LevelUpCheck();
  // The hit-point gauge and its text from NHP and HP.
  void HPDisp();
  // The gold and daia text from the save.
  void GDDisp();
};

}  // namespace mikiri
