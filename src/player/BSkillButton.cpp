/*
 * Turns presses of one skill button into calls on the player's BPCondition and draws the cool-down
 * cover. The first press binds the player, the cool time and the action; later presses reuse them,
 * so SkillButtonID has to be set before then. The cover runs apart from the readiness check:
 * CoolTimeCircle fills it and Update drains it, while ClickEvent asks only Skillcool whether the
 * skill may fire.
 */
#include "player/BSkillButton.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/Skills.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"

namespace mikiri {

namespace {

struct ButtonAction {
  int32_t skillId;
  BSkillButton::Action action;
};

// The ids jump from 17 to 25, so the table is searched by id, not indexed.
constexpr std::array<ButtonAction, 24> kActions{{
    {1, &BPCondition::PAdvanceATK},    {2, &BPCondition::PBackATK},
    {3, &BPCondition::PChargeATK},     {4, &BPCondition::PAChargeATK},
    {5, &BPCondition::PBChargeATK},    {6, &BPCondition::PJumpATK},
    {7, &BPCondition::PAJumpATK},      {8, &BPCondition::PBJumpATK},
    {9, &BPCondition::PCrossATK},      {10, &BPCondition::PACrossATK},
    {11, &BPCondition::PBCrossATK},    {12, &BPCondition::PKirisakiATK},
    {13, &BPCondition::PAKirisakiATK}, {14, &BPCondition::PBKirisakiATK},
    {15, &BPCondition::PLastATK},      {16, &BPCondition::PSwordRain},
    {17, &BPCondition::PGarde},        {25, &BPCondition::Heal},
    {26, &BPCondition::PCyclone},      {27, &BPCondition::PFireFall},
    {28, &BPCondition::PSander},       {29, &BPCondition::PSakura},
    {30, &BPCondition::PRainbow},      {31, &BPCondition::PSiSho},
}};

}  // namespace

BSkillButton::Action BSkillButton::ActionOf(int32_t skillId) {
  for (const ButtonAction& a : kActions)
    if (a.skillId == skillId) return a.action;
  return nullptr;
}

void BSkillButton::Awake() {
  Hyde = object().Find("HydeImage");
  HydeImage = Hyde ? Hyde->GetComponent<Image>() : nullptr;
  if (HydeImage) HydeImage->fillAmount = 0;
}

void BSkillButton::Update(float dt) {
  if (!HydeImage || HydeImage->fillAmount <= 0) return;
  // Counted in double so that a five-minute circle ends empty, not a hair short.
  if (HydeImage->fillAmount != static_cast<float>(cover_)) cover_ = HydeImage->fillAmount;
  // With CoolTime 5 and dt 0.5, a full cover drops by 0.1 to 0.9; a CoolTime of zero or less
  // empties it at once.
  cover_ = CoolTime > 0 ? std::max(0.0, cover_ - static_cast<double>(dt) / CoolTime) : 0.0;
  HydeImage->fillAmount = static_cast<float>(cover_);
}

void BSkillButton::ClickEvent() {
  // An id without an action leaves SkillAction null, so these lookups run again on each press.
  if (!SkillAction) {
    Player = game().FindWithTag("Player");
    BPConditionScript = Player ? Player->GetComponent<BPCondition>() : nullptr;
    if (const SkillData* skill = FindSkill(SkillButtonID)) CoolTime = skill->CoolTime;
    SkillAction = ActionOf(SkillButtonID);
  }
  if (!BPConditionScript) return;
  BPCondition& pc = *BPConditionScript;
  const std::string& name = object().name;
  // "Skill3" sets SkillNo to 3; any other form of name leaves it unchanged.
  if (name.size() == 6 && name.starts_with("Skill") && name[5] >= '1' && name[5] <= '4')
    pc.SkillNo = name[5] - '0';
  // The id indexes Skillcool directly, so it must be within range first.
  if (SkillButtonID < 0 || static_cast<size_t>(SkillButtonID) >= pc.Skillcool.size()) return;
  if (pc.Skillcool[static_cast<size_t>(SkillButtonID)] && SkillAction) (pc.*SkillAction)();
}

void BSkillButton::ClickReleaseEvent() {
  if (SkillButtonID != kGuardSkillID) return;
  if (!BPConditionScript) {
    Player = game().FindWithTag("Player");
    BPConditionScript = Player ? Player->GetComponent<BPCondition>() : nullptr;
  }
  if (BPConditionScript) BPConditionScript->PGardeRelease();
}

void BSkillButton::CoolTimeCircle() {
  // Only the fill is set; the next Update sees it differ from cover_ and copies it.
  if (HydeImage) HydeImage->fillAmount = 1;
}

}  // namespace mikiri
