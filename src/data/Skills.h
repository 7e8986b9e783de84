#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mikiri {

// One skill or floor buff. What it does in battle lives with the code that performs it.
struct SkillData {
  int32_t SkillType = 0;  // 1, 3, 5 skills and 2, 4, 6 floor buffs (normal, rare, super rare)
  std::string SkillName;
  int32_t SkillID = 0;    // equals the entry's index in Skills
  std::string SkillDesc;  // help text, lines separated by "\r\n"
  float SPCost = 0;
  float ATKUP = 1;       // damage factor of the slot that equips it
  float StaminaCut = 1;  // stamina factor of the slot that equips it
  int32_t SkillSum = 0;
  std::string TexturePath;  // icon sprite; empty for entry 0
  float CoolTime = 0;       // base cool-down, seconds of scaled time
};

inline constexpr size_t kSkillCount = 32;

// The catalogue, index = SkillID. Filled once per run (the save store does it on start-up)
// and read only after that, so games sharing a process share it safely.
inline std::vector<SkillData> Skills;

// Appends the whole catalogue to Skills in SkillID order.
void SetSkill();

inline bool IsSkillType(int32_t type) {
  return type == 1 || type == 3 || type == 5;
}
inline bool IsBuffType(int32_t type) {
  return type == 2 || type == 4 || type == 6;
}

}  // namespace mikiri
