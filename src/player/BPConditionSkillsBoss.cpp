// The six boss skills (26 to 31). Each shows and plays its effect where the scene put it, at
// the monster; the effect arms its own hit box as it plays. The master's (31) strikes with a
// factor that grows with its level.
#include "enemy/BAniCollider.h"
#include "platform/Audio.h"
#include "platform/Game.h"
#include "player/BPCondition.h"

namespace mikiri {

namespace {
constexpr float kBossSkillCost = 0.5f;
}  // namespace

bool BPCondition::BossSkillFires(int32_t skillId) const {
  return CanAct() && StaminaAbove(kBossSkillCost) && Ready(skillId);
}

void BPCondition::BossSkill(int32_t skillId, SceneObject* effect, ParticleEffect* particles,
                            Routine (BPCondition::*audio)(), const char* audioName) {
  Show(effect);  // shown from now on; the next use plays it anew
  Play(particles);
  SpendStamina(kBossSkillCost);
  StartRoutine(audio, audioName);
  CoolDown(skillId);
}

void BPCondition::PCyclone() {
  if (!BossSkillFires(26)) return;
  BossSkill(26, PCycloneObj, panicyclone, &BPCondition::PCyAudio, "PCyAudio");
}

void BPCondition::PFireFall() {
  if (!BossSkillFires(27)) return;
  BossSkill(27, PFireFallObj, panifirefall, &BPCondition::PFAudio, "PFAudio");
}

void BPCondition::PSander() {
  if (!BossSkillFires(28)) return;
  BossSkill(28, PSanderObj, panisander, &BPCondition::PSanAudio, "PSanAudio");
}

void BPCondition::PSakura() {
  if (!BossSkillFires(29)) return;
  BossSkill(29, PSakuraObj, panisakura, &BPCondition::PSaAudio, "PSaAudio");
}

void BPCondition::PRainbow() {
  if (!BossSkillFires(30)) return;
  BossSkill(30, PRainbowObj, paniranbow, &BPCondition::PRAudio, "PRAudio");
}

void BPCondition::PSiSho() {
  if (!BossSkillFires(31)) return;
  // The master's factor; his effect arms the hit box when he strikes.
  if (BAniColliderScriptSisho)
    BAniColliderScriptSisho->magnification = 0.5f * static_cast<float>(SkillLevel(31)) + 10;
  BossSkill(31, PSishoObj, panisisho, &BPCondition::PSiAudio, "PSiAudio");
}

Routine BPCondition::PCyAudio() {
  co_await Seconds(1);
  Play(WindAudio);
}

Routine BPCondition::PFAudio() {
  co_await Seconds(0.2f);
  Play(FireAudio);
  co_await Seconds(0.8f);
  Play(ExplodeAudio);
}

Routine BPCondition::PSanAudio() {
  Play(MasicCircleAudio);
  co_await Seconds(1);
  Play(GatherAudio);
  co_await Seconds(1.5f);
  Play(ThunderAudio);
  co_await Seconds(0.5f);
  Play(ThunderAudio);
  co_await Seconds(0.5f);
  Play(ThunderAudio);
}

Routine BPCondition::PSaAudio() {
  co_await Seconds(0.5f);
  Play(ChargeATKAudio);
}

Routine BPCondition::PRAudio() {
  Play(MasicCircleAudio);
  co_await Seconds(1);
  Play(ShootingStarAudio);
}

Routine BPCondition::PSiAudio() {
  co_await Seconds(0.5f);
  Play(ChargeATKAudio);
}

}  // namespace mikiri
