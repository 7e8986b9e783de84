/*
 * Copies the equipped ids out of the save array, then rates them for battle: the catalogue gives a
 * factor per skill slot, and those are reduced to one attack and one stamina factor.
 */
#include "data/Loadout.h"

#include <algorithm>

namespace mikiri {

namespace {

int32_t SlotOrEmpty(const std::vector<int32_t>& values, size_t slot) {
  return slot < values.size() ? values[slot] : 0;
}

}  // namespace

Loadout ReadLoadout(const std::vector<int32_t>& SaveDataValue) {
  Loadout out;
  for (size_t i = 0; i < kSkillSlotCount; ++i)
    out.skills[i] = SlotOrEmpty(SaveDataValue, kFirstSkillSlot + i);
  for (size_t i = 0; i < kPanelSlotCount; ++i)
    out.panels[i] = SlotOrEmpty(SaveDataValue, kFirstPanelSlot + i);
  return out;
}

// Looks at the skill slots alone, not the panels; asking for 0 is true when a slot is empty.
bool Loadout::Equips(int32_t skillID) const {
  return std::find(skills.begin(), skills.end(), skillID) != skills.end();
}

std::array<float, kSkillSlotCount> Loadout::ATKUPs(std::span<const SkillData> catalogue) const {
  std::array<float, kSkillSlotCount> out{};
  for (size_t i = 0; i < kSkillSlotCount; ++i) {
    const SkillData* s = FindSkill(skills[i], catalogue);
    out[i] = s ? s->ATKUP : 1.f;
  }
  return out;
}

std::array<float, kSkillSlotCount> Loadout::StaminaCuts(
    std::span<const SkillData> catalogue) const {
  std::array<float, kSkillSlotCount> out{};
  for (size_t i = 0; i < kSkillSlotCount; ++i) {
    const SkillData* s = FindSkill(skills[i], catalogue);
    // Without the 1, an unknown id would leave a 0 that wins the minimum in StaminaFactor.
    out[i] = s ? s->StaminaCut : 1.f;
  }
  return out;
}

float Loadout::AttackFactor(std::span<const SkillData> catalogue) const {
  const auto up = ATKUPs(catalogue);
  // The factors do not stack: 1.2, 1.5 and 1 give 1.5, not 1.8.
  return std::max({up[0], up[1], up[2]});
}

float Loadout::StaminaFactor(std::span<const SkillData> catalogue) const {
  const auto cut = StaminaCuts(catalogue);
  return std::min({cut[0], cut[1], cut[2], cut[3]});
}

}  // namespace mikiri
