#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace mikiri {

// One skill or floor buff. What it does in battle lives with the code that performs it.
struct SkillData {
  int32_t SkillType = 0;  // 1, 3, 5 skills and 2, 4, 6 floor buffs (normal, rare, super rare)
  std::string SkillName;
  int32_t SkillID = 0;    // equals the entry's index in the catalogue
  std::string SkillDesc;  // help text, lines separated by "\r\n"
  float SPCost = 0;
  float ATKUP = 1;       // damage factor of the slot that equips it
  float StaminaCut = 1;  // stamina factor of the slot that equips it
  int32_t SkillSum = 0;
  std::string TexturePath;  // icon sprite; empty for entry 0
  float CoolTime = 0;       // base cool-down, seconds of scaled time
};

inline constexpr size_t kSkillCount = 32;
// The guard: held rather than fired, and its level sets the damage it cuts.
inline constexpr int32_t kGuardSkillID = 17;

// The catalogue, index = SkillID: a constant table, built on first use and never changed, so
// games sharing a process share it safely.
std::span<const SkillData> SkillCatalogue();
// The entry of an id, or nullptr for an id the catalogue does not have (a save edited by
// hand must not index past it).
const SkillData* FindSkill(int32_t skillID,
                           std::span<const SkillData> catalogue = SkillCatalogue());

inline bool IsSkillType(int32_t type) {
  return type == 1 || type == 3 || type == 5;
}
inline bool IsBuffType(int32_t type) {
  return type == 2 || type == 4 || type == 6;
}

}  // namespace mikiri
