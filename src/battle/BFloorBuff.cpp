/*
 * Applies a floor panel's buff to the player when the panel is entered. Enter2DGet looks up the
 * player's status and the save data, picks one operation by FloorBuffID and wraps it in Enter2D
 * together with a new StageBuff. A call of Enter2D writes all three factors in PStatus, so the
 * panel entered last replaces the buff of the one before.
 */
#include "battle/BFloorBuff.h"

#include <algorithm>
#include <memory>

#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "platform/Game.h"

namespace mikiri {

int32_t StageBuff::Level() const {
  // Indexes by the number stored last, so an operation must set FloorBuffIDSB before it calls
  // this.
  return SaveJsonScriptSB->SaveDataClass.SaveSkillBuff[static_cast<size_t>(FloorBuffIDSB)];
}

void StageBuff::Set(float atk, float damageCut, float stHealUp) {
  PstatusScriptSB->BuffATK = atk;
  PstatusScriptSB->BuffDamageCut = damageCut;
  PstatusScriptSB->BuffSTHealUp = stHealUp;
}

void StageBuff::ATKUP() {
  FloorBuffIDSB = 18;
  Set(1.1f + 0.02f * static_cast<float>(Level()), 1, 1);
}

void StageBuff::DamageCut() {
  FloorBuffIDSB = 19;
  Set(1, 0.9f - 0.02f * static_cast<float>(Level()), 1);
}

void StageBuff::STHealUp() {
  FloorBuffIDSB = 20;
  Set(1, 1, 1 + 0.03f * static_cast<float>(Level()));
}

void StageBuff::ATKUPDMUP() {
  FloorBuffIDSB = 21;
  Set(1.2f + 0.02f * static_cast<float>(Level()), 1.15f, 1);
}

void StageBuff::DmDownAtkDown() {
  FloorBuffIDSB = 22;
  Set(0.85f, 0.9f - 0.02f * static_cast<float>(Level()), 1);
}

void StageBuff::STUpDmUp() {
  FloorBuffIDSB = 23;
  Set(1, 1.15f, 1.1f + 0.03f * static_cast<float>(Level()));
}

void StageBuff::Heal() {
  FloorBuffIDSB = 24;
  const float level = static_cast<float>(Level());
  Set(1, 1, 1);
  // The factors above go back to 1 on each arrival, even when the heal is spent.
  if (!heal) return;
  PStatus& p = *PstatusScriptSB;
  // At level 3 the heal is 0.65 of HP: 30 of 100 becomes 95, while 50 stops at the cap of 100.
  p.NHP = std::min(p.NHP + p.HP * (0.5f + 0.05f * level), p.HP);
  p.HPDisp();
  heal = false;
}

void BFloorBuff::Enter2DGet() {
  Player = game().FindWithTag("Player");
  PStatusScript = Player ? Player->GetComponent<PStatus>() : nullptr;
  dataObj = game().FindWithTag("data");
  SaveJsonScript = dataObj ? dataObj->GetComponent<SaveJson>() : nullptr;
  if (!PStatusScript || !SaveJsonScript) return;

  auto buff = std::make_shared<StageBuff>();
  buff->PstatusScriptSB = PStatusScript;
  buff->SaveJsonScriptSB = SaveJsonScript;
  buff->FloorBuffIDSB = FloorBuffID;

  // One operation per buff number; the action keeps its StageBuff, and with it the heal
  // flag, for as long as the panel keeps the action.
  using Operation = void (StageBuff::*)();
  static constexpr Operation kOperations[] = {
      &StageBuff::ATKUP,         &StageBuff::DamageCut, &StageBuff::STHealUp, &StageBuff::ATKUPDMUP,
      &StageBuff::DmDownAtkDown, &StageBuff::STUpDmUp,  &StageBuff::Heal,
  };
  // Guards the table index: 18 gives entry 0 and 24 gives entry 6.
  if (FloorBuffID < kFirstFloorBuffID || FloorBuffID > kLastFloorBuffID) return;
  const Operation op = kOperations[FloorBuffID - kFirstFloorBuffID];
  Enter2D = [buff, op] { ((*buff).*op)(); };
}

}  // namespace mikiri
