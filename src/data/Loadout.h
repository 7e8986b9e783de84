#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/SaveSlots.h"
#include "data/Skills.h"

namespace mikiri {

// What the player takes into a battle: the four equipped skills and the buff on each panel,
// as SkillID. The battle reads it from the save here and nowhere else.
struct Loadout {
  std::array<int32_t, kSkillSlotCount> skills{};  // skill slots 1 to 4
  std::array<int32_t, kPanelSlotCount> panels{};  // panels A, C, B

  // True when a skill slot holds this id.
  bool Equips(int32_t skillID) const;
  // The catalogue's ATKUP and StaminaCut of each skill slot; an id the catalogue does not
  // have is neutral (1).
  std::array<float, kSkillSlotCount> ATKUPs(
      std::span<const SkillData> catalogue = SkillCatalogue()) const;
  std::array<float, kSkillSlotCount> StaminaCuts(
      std::span<const SkillData> catalogue = SkillCatalogue()) const;
  // The factor on the player's damage: the largest ATKUP of skill slots 1 to 3 (the skill
  // in slot 4 adds none).
  float AttackFactor(std::span<const SkillData> catalogue = SkillCatalogue()) const;
  // The factor on every stamina threshold and cost: the smallest StaminaCut of the four.
  float StaminaFactor(std::span<const SkillData> catalogue = SkillCatalogue()) const;
};

// The loadout slots of SaveDataValue. A slot the record lacks reads as 0, the empty entry
// (the save store always completes the record, so this is only a guard).
Loadout ReadLoadout(const std::vector<int32_t>& SaveDataValue);

}  // namespace mikiri
