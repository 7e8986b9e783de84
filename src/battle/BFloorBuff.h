#pragma once

#include <cstdint>
#include <functional>

#include "platform/SceneObject.h"

namespace mikiri {

class PStatus;
class SaveJson;

// The seven floor buffs. A StageBuff belongs to one panel's entry action and lives as long as
// it, so its heal acts once per panel per battle.
class StageBuff {
 public:
  // Set by BFloorBuff::Enter2DGet before the instance is used. Every panel of a battle gives
  // the same player and store, and each operation writes its own buff number before reading
  // it, so these need not be shared between instances (two games may run in one process).
  PStatus* PstatusScriptSB = nullptr;
  SaveJson* SaveJsonScriptSB = nullptr;
  int32_t FloorBuffIDSB = 0;  // the buff being applied
  bool heal = true;           // the heal buff has not acted yet

  // Each sets all three buff factors of PStatus from the buff's level.
  void ATKUP();          // 18
  void DamageCut();      // 19
  void STHealUp();       // 20
  void ATKUPDMUP();      // 21
  void DmDownAtkDown();  // 22
  void STUpDmUp();       // 23
  void Heal();           // 24: factors to 1, and once a heal of half the hit points or more

 private:
  int32_t Level() const;  // SaveSkillBuff of FloorBuffIDSB
  void Set(float atk, float damageCut, float stHealUp);
};

inline constexpr int32_t kFirstFloorBuffID = 18;
inline constexpr int32_t kLastFloorBuffID = 24;

// The behaviour of a floor panel ("A", "C", "B" under the stage). The player controller calls
// Enter2DGet on the first arrival on the panel in a battle, then invokes Enter2D on that and
// every later arrival; Enter2D stays empty (invoke nothing) when the panel's buff is not
// one of 18 to 24.
class BFloorBuff : public Behaviour {
 public:
  SceneObject* Player = nullptr;
  PStatus* PStatusScript = nullptr;
  SceneObject* dataObj = nullptr;
  SaveJson* SaveJsonScript = nullptr;
  std::function<void()> Enter2D;  // the panel's entry action
  int32_t FloorBuffID = 1;        // SkillID of the panel's buff, set by the battle director

  // Finds the player and the store and builds Enter2D around a new StageBuff, which the
  // action keeps alive.
  void Enter2DGet();
};

}  // namespace mikiri
