#include "app/ReactingPlayer.h"

#include <cmath>

#include "enemy/EEffect.h"
#include "enemy/EStatus.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"
#include "player/BSkillButton.h"

namespace mikiri {

namespace {
constexpr int kPointer = 901;            // a finger of its own
constexpr float kBodyHalfWidth = 0.45f;  // the player's body area, either side of its x
constexpr int kGuard = 17;               // held, not fired: left alone
constexpr int kGiveUpAfter = 6;          // frames a refused step is tried again
constexpr uint64_t kSkillsClearOf = 90;  // no skill while a step is due this soon

// Whether the mark's rectangle reaches the body of a player standing at x.
bool MarkCovers(const SceneObject& mark, float x) {
  const auto* sprite = mark.GetComponent<SpriteRenderer>();
  if (!sprite) return false;
  const float half = sprite->size.x * std::fabs(mark.lossyScale().x) / 2;
  return std::fabs(mark.position().x - x) < half + kBodyHalfWidth;
}
}  // namespace

bool ReactingPlayer::Tap(const std::string& name) {
  Ref<Button>& cached = buttons_[name];
  if (!cached) {
    SceneObject* o = game_.Find(name);
    cached = o ? o->GetComponent<Button>() : nullptr;
  }
  Button* button = cached;
  if (!button || !game_.PressButton(*button, kPointer)) return false;
  game_.ReleaseButton(kPointer);
  return true;
}

bool ReactingPlayer::Shown(const std::string& name) {
  Ref<SceneObject>& cached = objects_[name];
  if (!cached) cached = game_.Find(name, true);
  return cached && cached->activeInHierarchy();
}

bool ReactingPlayer::ReadTalk() {
  if (!Shown("BTalkingPanel")) return false;
  if (Shown("BTalkingRight"))
    Tap("BTalkingRight");
  else if (Shown("ReviwCanvas"))
    Tap("TalkEndButton");
  else
    Tap("BTalkingPanel");
  return true;
}

void ReactingPlayer::Look(BPCondition& pc) {
  const uint64_t now = game_.time().step();
  EStatus* enemy = pc.EStatusScript;
  if (!enemy) return;
  const float x = pc.object().position().x;
  for (SceneObject* slot :
       {enemy->ESkill1Obj.get(), enemy->ESkill2Obj.get(), enemy->ESkill3Obj.get()}) {
    if (!slot) continue;
    auto* effect = slot->GetComponent<EEffect>();
    SceneObject* mark = effect ? effect->mark() : nullptr;
    if (!mark || !mark->activeInHierarchy() || !MarkCovers(*mark, x)) continue;
    bool known = false;
    for (const Warning& w : warnings_)
      known = known || (w.effect.get() == effect && w.plays == effect->plays());
    if (known) continue;
    // The mark says where, not when: the step goes as soon as the player can answer.
    warnings_.push_back({effect, effect->plays(), now, now + options_.reaction, false});
  }
  std::erase_if(warnings_, [&](const Warning& w) {
    return !w.effect || (w.answered && now > w.stepAt + 600);
  });
}

void ReactingPlayer::StepAway(BPCondition& pc) {
  const float x = pc.RestPosition().x;
  const bool front = x > kBetweenAC;
  const bool back = x < kBetweenCB;
  if (back || (!front && !back))
    Tap("RightButton");
  else
    Tap("LeftButton");
}

bool ReactingPlayer::Pending() const {
  const uint64_t now = game_.time().step();
  for (const Warning& w : warnings_)
    if (!w.answered && w.stepAt < now + kSkillsClearOf) return true;
  return false;
}

void ReactingPlayer::Act() {
  const uint64_t now = game_.time().step();
  const bool look = now % static_cast<uint64_t>(options_.readEvery) == 0;
  if (look && ReadTalk()) return;
  SceneObject* playerObject = game_.FindWithTag("Player");
  auto* pc = playerObject ? playerObject->GetComponent<BPCondition>() : nullptr;
  if (!pc || pc->PDead || game_.time().timeScale() == 0) return;
  if (look) Look(*pc);

  for (Warning& w : warnings_) {
    if (w.answered || now < w.stepAt) continue;
    if (pc->PMovePossible && pc->Stamina() > 0.1f * pc->SumSTCut) {
      const float before = pc->RestPosition().x;
      StepAway(*pc);
      w.answered = true;
      if (pc->Stepping() || pc->RestPosition().x != before) ++steps_;
      return;
    }
    if (now > w.stepAt + kGiveUpAfter) w.answered = true;
  }

  if (!look) return;
  if (pc->PATKPossible && pc->Stamina() > options_.reserve + 0.2f && Tap("ATKButton")) {
    ++attacks_;
    return;
  }
  if (!options_.skills || Pending() || !pc->PATKPossible || !pc->PMovePossible) return;
  for (int i = 1; i <= 4; ++i) {
    const std::string name = "Skill" + std::to_string(i);
    SceneObject* o = game_.Find(name);
    auto* button = o ? o->GetComponent<BSkillButton>() : nullptr;
    if (!button || button->SkillButtonID == kGuard || button->SkillButtonID < 0 ||
        static_cast<size_t>(button->SkillButtonID) >= pc->Skillcool.size() ||
        !pc->Skillcool[static_cast<size_t>(button->SkillButtonID)])
      continue;
    if (!BSkillButton::ActionOf(button->SkillButtonID)) continue;
    const bool ready = pc->Skillcool[static_cast<size_t>(button->SkillButtonID)];
    if (ready && Tap(name) && !pc->Skillcool[static_cast<size_t>(button->SkillButtonID)]) {
      ++skills_;
      return;
    }
  }
}

}  // namespace mikiri
