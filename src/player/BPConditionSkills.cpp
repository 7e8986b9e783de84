// What every skill shares: levels, ready flags, cool-downs, the button's circle, hit boxes.
#include <array>

#include "data/SaveJson.h"
#include "data/Skills.h"
#include "enemy/BAniCollider.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "player/BPCondition.h"
#include "player/BSkillButton.h"

namespace mikiri {

namespace {

// A skill's cool-down: its catalogue time, plus a fixed extra, less a share per level.
struct CoolDownRow {
  int32_t skillId;
  const char* name;  // the cool-down sequence
  float extra;       // seconds beyond the catalogue's time
  float perLevel;    // seconds taken off per level
};

// Skill ids jump from 16 to 25, so a row is found by its id and not by its place in the table.
constexpr std::array<CoolDownRow, 23> kCoolDowns{{
    {1, "PAACool", 0, 0.3f},
    {2, "PBACool", 0, 0.3f},
    {3, "PCCool", 0, 0},
    {4, "PCACool", 0, 0},
    {5, "PCBCool", 0, 0},
    // The jump slashes wait a fifth of a second beyond their catalogue time.
    {6, "PJCool", 0.2f, 0.3f},
    {7, "PAJCool", 0.2f, 0.3f},
    {8, "PBJCool", 0.2f, 0.3f},
    {9, "PCrCool", 0, 0},
    {10, "PACrCool", 0, 0},
    {11, "PBCrCool", 0, 0},
    {12, "PKCool", 0, 0.7f},
    {13, "PAKCool", 0, 0.7f},
    {14, "PBKCool", 0, 0.7f},
    {15, "PLCool", 0, 0},
    {16, "PSCool", 0, 0},
    {25, "PHCool", 0, 0},
    {26, "PCyCool", 0, 0},
    {27, "PFCool", 0, 0},
    {28, "PSanCool", 0, 0},
    {29, "PSakCool", 0, 0},
    {30, "PRCool", 0, 0},
    {31, "PSiCool", 0, 0},
}};

// Gives null for an id without a row, such as 17; both callers test for that.
const CoolDownRow* CoolDownOf(int32_t skillId) {
  for (const CoolDownRow& row : kCoolDowns)
    if (row.skillId == skillId) return &row;
  return nullptr;
}

}  // namespace

// With extra 0.2 and 0.3 per level, skill 6 at level 3 waits its catalogue time less 0.7 s. A
// skill missing from either table gets 0.
float BPCondition::CoolDownSeconds(int32_t skillId, int32_t level) {
  const CoolDownRow* row = CoolDownOf(skillId);
  const SkillData* skill = FindSkill(skillId);
  if (!row || !skill) return 0;
  return skill->CoolTime + row->extra - row->perLevel * static_cast<float>(level);
}

const char* BPCondition::CoolDownName(int32_t skillId) {
  const CoolDownRow* row = CoolDownOf(skillId);
  return row ? row->name : nullptr;
}

// Level 0 stands in when there is no save yet or the id lies outside the saved list, so the
// factors built on it fall back to their fixed part.
int32_t BPCondition::SkillLevel(int32_t skillId) const {
  if (!SaveJsonScript || skillId < 0) return 0;
  const auto& levels = SaveJsonScript->SaveDataClass.SaveSkillBuff;
  return static_cast<size_t>(skillId) < levels.size() ? levels[static_cast<size_t>(skillId)] : 0;
}

// An id outside the flags counts as not ready. The skills test this before they call CoolDown,
// which indexes the same flags without a check.
bool BPCondition::Ready(int32_t skillId) const {
  return skillId >= 0 && static_cast<size_t>(skillId) < Skillcool.size() &&
         Skillcool[static_cast<size_t>(skillId)];
}

// SkillNo counts from 1, so 3 picks the third button; outside 1 to 4 no circle is drawn.
void BPCondition::SkillButtonCool() {
  BSkillButton* const buttons[] = {BSkillButtonS1, BSkillButtonS2, BSkillButtonS3, BSkillButtonS4};
  if (SkillNo < 1 || SkillNo > 4) return;
  if (BSkillButton* b = buttons[SkillNo - 1]) b->CoolTimeCircle();
}

// Call it only after Ready has passed for the same id, as that keeps the index in range. The wait
// is worked out here, so a level gained during it changes only the next one.
void BPCondition::CoolDown(int32_t skillId) {
  SkillButtonCool();
  Skillcool[static_cast<size_t>(skillId)] = false;
  StartRoutine(CoolDownTime(skillId, CoolDownSeconds(skillId, SkillLevel(skillId))),
               CoolDownName(skillId));
}

// The only place here that sets a ready flag again; if the sequence were stopped early, the skill
// would stay locked.
Routine BPCondition::CoolDownTime(int32_t skillId, float seconds) {
  co_await Seconds(seconds);
  Skillcool[static_cast<size_t>(skillId)] = true;
}

// Zero in attackhash opens the box for a new strike; the slash-through skills set it to 1 to keep
// it closed until the teleport.
void BPCondition::Rearm(BAniCollider* hit, float factor) {
  if (!hit) return;
  hit->attackhash = 0;
  hit->magnification = factor;
}

// Leaves the factor alone, so the box strikes with whatever it was last given.
void BPCondition::Rearm(BAniCollider* hit) {
  if (hit) hit->attackhash = 0;
}

void BPCondition::Show(SceneObject* effect) {
  if (effect) effect->SetActive(true);
}

void BPCondition::Hide(SceneObject* effect) {
  if (effect) effect->SetActive(false);
}

// Placed once, at the monster's position at this moment.
void BPCondition::ShowAtEnemy(SceneObject* effect) {
  if (!effect) return;
  effect->SetActive(true);
  effect->SetPosition(EPosition);
}

void BPCondition::Play(ParticleEffect* particles) {
  if (particles) particles->Play();
}

void BPCondition::Play(AudioSource* source) {
  if (source) source->PlayOneShot();
}

void BPCondition::Trigger(const char* trigger) {
  if (PAnimator) PAnimator->SetTrigger(trigger);
}

// Cuts a running step short and does nothing otherwise, so skills call it unconditionally. It must
// come before a hop or teleport, which would otherwise start with the step's flags still set.
void BPCondition::EndStep() {
  if (!Stepping()) return;
  Body().SetPosition(PPosition);  // back where the step began
  PAOneMoveOK = false;
  PBOneMoveOK = false;
  PMoveInvincible = false;
  SetAnimFlag("PStep", false);
}

}  // namespace mikiri
