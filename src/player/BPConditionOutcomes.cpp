// How a fight turns: the invincible counter, the player's fall, and the defeat of the
// current enemy with its rewards, level-up and boss lessons.
#include <algorithm>
#include <array>
#include <limits>

#include "battle/BOperation.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "enemy/BAniCollider.h"
#include "enemy/EStatus.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"

namespace mikiri {

namespace {

// a + b held within the 32-bit range.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

struct BossLesson {
  int32_t monsterNum;
  int32_t skillId;   // also the index of its level in SaveSkillBuff
  int32_t skillGet;  // what the director shows
};

constexpr std::array<BossLesson, 6> kBossLessons{{
    {8, 26, 1},   // Grassland
    {28, 27, 2},  // Volcano
    {38, 28, 3},  // Snowyfield
    {48, 29, 4},  // Desert
    {58, 30, 5},  // Castle
    {68, 31, 6},  // Darkness
}};

constexpr int32_t kGrasslandBoss = 8;
// The Grassland boss always teaches while its stage, 15, has opened only difficulty 1.
constexpr size_t kGrasslandBossCapSlot = static_cast<size_t>(StageCapSlot(15));
constexpr float kCounterDelay = 0.5f;
constexpr float kCounterFactor = 1.5f;
constexpr float kGameOverDelay = 3;

}  // namespace

void BPCondition::IndivicibleAudio() {
  if (pindivicible) pindivicible->Play();
  if (HighSpeedAudio) HighSpeedAudio->PlayOneShot();
  StartRoutine(&BPCondition::IndibicibleATK, "IndibicibleATK");
}

Routine BPCondition::IndibicibleATK() {
  co_await Seconds(kCounterDelay);
  if (LastATKOBj) {
    LastATKOBj->SetActive(true);
    LastATKOBj->SetPosition(EPosition);
  }
  if (BAniColliderScriptLastATK) {
    BAniColliderScriptLastATK->attackhash = 0;
    BAniColliderScriptLastATK->magnification = kCounterFactor;
  }
  if (panilastATK) panilastATK->Play();
  if (PAnimator) PAnimator->SetTrigger("PATK");
  if (LastATKAudio) LastATKAudio->PlayOneShot();
  // The monster's clock starts over: its next attack is a full cycle away.
  if (EStatusScript) EStatusScript->EATKTime = 0;
}

void BPCondition::PDeath() {
  PDead = true;
  if (PAnimator) PAnimator->SetTrigger("PDeath");
  if (EStatusScript) EStatusScript->ESPEED = 0;
  StartRoutine(&BPCondition::PDeathTime, "PDeathTime");
}

Routine BPCondition::PDeathTime() {
  co_await Seconds(kGameOverDelay);
  if (!BOperationScript) co_return;
  if (SceneObject* tx = BOperationScript->StageClearTx) {
    if (auto* text = tx->GetComponent<Text>()) {
      text->text = "GAME OVER";
      text->color = Color{1, 0, 0, 1};
    }
  }
  for (SceneObject* o : {BOperationScript->BClearPanel, BOperationScript->StageClearTx,
                         BOperationScript->TownMoveButton})
    if (o) o->SetActive(true);
}

void BPCondition::TeachBossSkill(int32_t skillId, int32_t skillGet) {
  auto& levels = SaveJsonScript->SaveDataClass.SaveSkillBuff;
  if (static_cast<size_t>(skillId) < levels.size())
    levels[static_cast<size_t>(skillId)] = SaturatingAdd(levels[static_cast<size_t>(skillId)], 1);
  if (PAnimator) PAnimator->SetTrigger("SkillUP");
  SkillGet = skillGet;
}

void BPCondition::PATKProcessing() {
  if (!EStatusScript || !PStatusScript) return;
  EStatus& enemy = *EStatusScript;
  if (!(enemy.EHP <= 0 && !enemy.EDeath && !PDead)) return;

  PATKPossible = false;
  const int a = random().Range(1, 101);

  // Boss lessons. The Grassland boss always teaches on the first clear of its stage.
  if (SaveJsonScript && BOperationScript) {
    const int32_t kind = BOperationScript->MonsterNum;
    const auto& values = SaveJsonScript->SaveDataClass.SaveDataValue;
    if (kind == kGrasslandBoss && values.size() > kGrasslandBossCapSlot &&
        values[kGrasslandBossCapSlot] == 1) {
      TeachBossSkill(26, 1);
      FirstSkillGet = true;
    }
    for (const BossLesson& lesson : kBossLessons) {
      if (lesson.monsterNum != kind) continue;
      if (kind == kGrasslandBoss && FirstSkillGet) continue;
      if (enemy.Rack < a) TeachBossSkill(lesson.skillId, lesson.skillGet);
    }
  }

  PATKPossible = false;
  enemy.EDeath = true;
  enemy.EnemyDeath();

  // Rewards stop at the top of the range instead of wrapping around: the tower's grow
  // without end, and a wrapped total would turn a rich player poor.
  PStatus& status = *PStatusScript;
  status.exp = SaturatingAdd(status.exp, enemy.Eexp);
  if (SaveJsonScript) {
    auto& values = SaveJsonScript->SaveDataClass.SaveDataValue;
    if (values.size() > kGoldSlot)
      values[kGoldSlot] = SaturatingAdd(values[kGoldSlot], enemy.EGold);
  }
  status.GDDisp();

  // A new level heals 10 points, not to full.
  if (status.LevelUpCheck()) {
    if (PAnimator) PAnimator->SetTrigger("LVUP");
    LvTxDispBattle();
  }
}

}  // namespace mikiri
