/*
 * Turns trigger and particle touches into damage, on the player or on the monster. Each handler
 * passes its touch to Touch, which refreshes the references, drops the touch if attackhash shows
 * the swing has already counted, and picks HitPlayer or HitEnemy by the touched tag. Those work
 * out DamageValue, subtract it and show it through a pooled number. An animation has to reset
 * attackhash before each new swing, or the box stays closed.
 */
#include "enemy/BAniCollider.h"

#include <fmt/format.h>

#include <string>

#include "data/Loadout.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "enemy/EStatus.h"
#include "enemy/EnemyRoster.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Contacts.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPATKDamageTx.h"
#include "player/BPCondition.h"
#include "player/BPoolManaged.h"

namespace mikiri {
namespace {

// Particle hits from an object with this tag normally leave attackhash at 0, so one effect can
// hurt repeatedly.
constexpr const char* kNoParticleATKhash = "NoParticleATKhash";
// Checked after the damage is taken off: 0.05 points left is death, 0.5 is not.
constexpr float kDeathBelow = 0.1f;

}  // namespace

// The loadout is read once here, so a skill equipped later does not change this hit box's factors.
void BAniCollider::Awake() {
  canvas = game().FindWithTag("Canvas");
  if (SceneObject* data = game().FindWithTag("data"))
    SaveJsonScript = data->GetComponent<SaveJson>();
  // An empty or unknown slot adds nothing; with no save every factor is neutral.
  const Loadout loadout =
      SaveJsonScript ? ReadLoadout(SaveJsonScript->SaveDataClass.SaveDataValue) : Loadout{};
  const auto up = loadout.ATKUPs();
  SkillATUP1 = up[0];
  SkillATUP2 = up[1];
  SkillATUP3 = up[2];
  SumSkillATUP = loadout.AttackFactor();
}

void BAniCollider::Destory() {
  object().tag = "Null";
  if (SceneObject* parent = object().parent()) game().Destroy(*parent);
}

// With NHP 35.9 and HP 100 the gauge gets 0.359 and the text shows 35. Zero HP gives an empty
// gauge instead of a division by zero.
void BAniCollider::HpTextDisp() {
  if (!PStatusScript) return;
  PStatus& p = *PStatusScript;
  if (p.HPSlider) p.HPSlider->value = p.HP != 0 ? p.NHP / p.HP : 0.0f;
  std::string text;
  if (p.NHP < 0) {
    text = fmt::format("0 / {}", p.HP);
  } else {
    PIntNowHP = TruncateToInt32(p.NHP);
    text = fmt::format("{} / {}", PIntNowHP, p.HP);
  }
  if (p.HpTx) p.HpTx->text = text;
}

void BAniCollider::OnTriggerEnter(TriggerArea& other) {
  Touch(Handler::Enter, other.object().tag, &other.object());
}
void BAniCollider::OnTriggerStay(TriggerArea& other) {
  Touch(Handler::Stay, other.object().tag, &other.object());
}
void BAniCollider::OnParticleCollision(SceneObject& other) {
  Touch(Handler::Collision, other.tag, &other);
}
// This callback brings no touched object, so the tag is supplied here and the body stays null;
// such a touch can only hit the player.
void BAniCollider::OnParticleTrigger() {
  Touch(Handler::Trigger, "PlayerCollider", nullptr);
}

void BAniCollider::RefreshReferences() {
  if (SceneObject* player = game().FindWithTag("Player")) {
    PStatusScript = player->GetComponent<PStatus>();
    BPConditionScript = player->GetComponent<BPCondition>();
  } else {
    PStatusScript = nullptr;
    BPConditionScript = nullptr;
  }
  SceneObject* enemy = game().FindWithTag("Enemy");
  EStatusScript = enemy ? enemy->GetComponent<EStatus>() : nullptr;
}

void BAniCollider::Touch(Handler handler, const std::string& touchedTag, SceneObject* body) {
  // Stay can arrive again and again during one overlap, so it skips the tag lookups and uses the
  // references found by an earlier touch.
  if (handler != Handler::Stay) RefreshReferences();
  // Looked up on the first touch and retried on later ones until the pool is found.
  if (!PoolOBj && canvas) {
    PoolOBj = canvas->Find("Pool");
    BPoolManagedScript = PoolOBj ? PoolOBj->GetComponent<BPoolManaged>() : nullptr;
  }
  if (attackhash > 0) return;
  if (touchedTag == "PlayerCollider") {
    HitPlayer(handler, body);
  } else if (touchedTag == "EnemyCollider" && handler != Handler::Trigger) {
    HitEnemy(handler, body);
  }
}

void BAniCollider::HitPlayer(Handler handler, SceneObject* body) {
  if (!BPConditionScript || !PStatusScript) return;
  BPCondition& player = *BPConditionScript;
  PStatus& status = *PStatusScript;
  const bool particles = handler == Handler::Collision || handler == Handler::Trigger;
  const bool counts = !particles || object().tag != kNoParticleATKhash;

  // An evaded hit does no damage but still uses up the swing, so the same swing cannot land once
  // the invincibility ends.
  if (player.PMoveInvincible) {
    if (status.SPSlider) status.SPSlider->value = 1.0f;
    if (handler != Handler::Trigger) player.IndivicibleAudio();
    if (counts) ++attackhash;
    return;
  }

  // Suppresses only the stagger; the damage below still applies.
  const bool noFlinch = player.PAniNoDM;
  if (!noFlinch) {
    player.PATKPossible = false;
    player.PMovePossible = false;
    player.PAniDMOn = true;
    Animator* anim =
        player.PAnimator ? player.PAnimator : player.object().GetComponentInChildren<Animator>();
    if (anim) anim->SetTrigger("PDM");
  }

  // Without a monster the attack is 0: the player still flinches and the touch still counts, but
  // no points are lost.
  const float attack = EStatusScript ? EStatusScript->EATK : 0.0f;
  DamageValue = attack * magnification;
  // The cuts multiply rather than add: attack 100 at magnification 1.5 with cuts of 0.7, 0.88 and
  // 1 does 92.4.
  DamageValue *= status.GuardDamageCut;
  DamageValue *= status.BuffDamageCut;
  DamageValue *= status.SkillDamageCut;
  DamageValue = std::max(0.f, DamageValue);  // a hit never heals
  status.NHP -= DamageValue;

  ShowDamageNumber(handler == Handler::Trigger ? &player.object() : body);
  HpTextDisp();

  if (counts) ++attackhash;
  // Closes the swing even for the tag that otherwise leaves it open. Reaching 2 instead of 1 makes
  // no difference, since Touch only tests for above 0.
  if (handler == Handler::Trigger && noFlinch) ++attackhash;
  if (status.NHP < kDeathBelow) player.PDeath();
}

// SumATK 100 at magnification 1.4 and a loadout factor of 1.3 takes 182 from the monster.
void BAniCollider::HitEnemy(Handler handler, SceneObject* body) {
  if (!PStatusScript || !EStatusScript) return;
  DamageValue = PStatusScript->SumATK * magnification;
  DamageValue *= SumSkillATUP;
  EStatusScript->EHP -= DamageValue;
  ShowDamageNumber(body);
  if (BPConditionScript) BPConditionScript->PATKProcessing();
  // Only particle collisions respect the tag here; Enter and Stay always use up the swing.
  if (handler != Handler::Collision || object().tag != kNoParticleATKhash) ++attackhash;
}

void BAniCollider::ShowDamageNumber(SceneObject* body) {
  if (!BPoolManagedScript || !body) return;
  SceneObject* number = BPoolManaged::FirstHidden(BPoolManagedScript->PoolDMTx);
  if (!number) return;  // every number is showing: the hit counts without one
  if (Camera* camera = game().mainCamera())
    if (auto* rect = number->GetComponent<RectTransform>())
      rect->SetScreenPosition(camera->WorldToScreenPoint(body->position() + RandomPosition));
  // Placed before it is shown, so it does not appear where it was last used.
  number->SetActive(true);
  if (auto* tx = number->GetComponent<BPATKDamageTx>()) {
    // Set first, because DamageAcquisition takes no argument.
    tx->Damage = DamageValue;
    tx->DamageAcquisition();
  }
}

}  // namespace mikiri
