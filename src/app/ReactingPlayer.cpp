#include "app/ReactingPlayer.h"

#include <cmath>

#include "enemy/EEffect.h"
#include "enemy/EStatus.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"
#include "player/BSkillButton.h"

namespace mikiri {

namespace {
constexpr int kGuard = 17;               // held, not fired: left alone
constexpr int kGiveUpAfter = 6;          // steps a refused step is tried again
constexpr double kSkillsClearOf = 1.5;   // seconds: no skill while a ring shuts this soon
constexpr double kNextBlowWithin = 0.6;  // seconds: a step does not go toward a blow this near
constexpr double kStep = Time::kStep;
}  // namespace

bool ReactingPlayer::Tap(const std::string& name) {
  return controls_.Tap(name);
}

bool ReactingPlayer::Shown(const std::string& name) {
  return controls_.Shown(name);
}

bool ReactingPlayer::ReadTalk() {
  return controls_.ReadTalk();
}

void ReactingPlayer::Look(BPCondition& pc) {
  const uint64_t now = game_.time().step();
  const double t = game_.time().time();
  if (EStatus* enemy = pc.EStatusScript) {
    for (SceneObject* slot :
         {enemy->ESkill1Obj.get(), enemy->ESkill2Obj.get(), enemy->ESkill3Obj.get()}) {
      auto* effect = slot ? slot->GetComponent<EEffect>() : nullptr;
      if (!effect) continue;
      for (const EEffect::Warning& w : effect->warnings()) {
        // The ring shuts when this many more steps have run: the next one is the blow's.
        const double due = t + w.stepsLeft * kStep;
        bool known = false;
        for (const Warning& k : warnings_)
          known = known || (k.effect.get() == effect && k.strike == w.strike && k.x == w.x &&
                            std::fabs(k.due - due) < 0.5 * kStep);
        if (!known) warnings_.push_back({effect, w.strike, w.x, due, now, false});
      }
    }
  }
  std::erase_if(warnings_, [&](const Warning& w) { return !w.effect || w.due < t - 1.0; });
}

bool ReactingPlayer::Landing(float x, double from, double to) const {
  for (const Warning& w : warnings_)
    if (!w.answered && std::fabs(w.x - x) < 0.5f && w.due >= from && w.due <= to) return true;
  return false;
}

void ReactingPlayer::StepAway(BPCondition& pc, double due) {
  const float x = pc.RestPosition().x;
  const bool front = x > kBetweenAC;
  const bool back = x < kBetweenCB;
  // From the middle, toward the panel no other blow lands on soon after.
  bool forward = back;
  if (!front && !back) {
    const double soon = due + kNextBlowWithin;
    forward = !Landing(kPanelAX, due + kStep, soon) || Landing(kPanelBX, due, soon);
  }
  Tap(forward ? "RightButton" : "LeftButton");
}

bool ReactingPlayer::Pending() const {
  const double t = game_.time().time();
  for (const Warning& w : warnings_)
    if (!w.answered && w.due < t + kSkillsClearOf) return true;
  // An attack under way shows its mark.
  if (SceneObject* monster = game_.FindWithTag("Enemy"))
    if (auto* enemy = monster->GetComponent<EStatus>())
      for (SceneObject* slot :
           {enemy->ESkill1Obj.get(), enemy->ESkill2Obj.get(), enemy->ESkill3Obj.get()})
        if (auto* effect = slot ? slot->GetComponent<EEffect>() : nullptr)
          if (effect->mark() && effect->mark()->activeInHierarchy()) return true;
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

  // The steps the rings call for, as they shut (once the player has had time to react).
  const double t = game_.time().time();
  const float x = pc->RestPosition().x;
  for (Warning& w : warnings_) {
    if (w.answered || t + 1e-6 < w.due) continue;
    if (std::fabs(w.x - x) > 0.5f || pc->Stepping()) {
      w.answered = true;  // not its panel (any more), or a step is already under way
      continue;
    }
    if (now < w.seenAt + static_cast<uint64_t>(options_.reaction)) continue;  // still reacting
    if (pc->PMovePossible && pc->Stamina() > 0.1f * pc->SumSTCut) {
      StepAway(*pc, w.due);
      w.answered = true;
      if (pc->Stepping()) ++steps_;
      return;
    }
    if (t > w.due + kGiveUpAfter * kStep) w.answered = true;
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
        !BSkillButton::ActionOf(button->SkillButtonID))
      continue;
    const size_t id = static_cast<size_t>(button->SkillButtonID);
    if (pc->Skillcool[id] && Tap(name) && !pc->Skillcool[id]) {
      ++skills_;
      return;
    }
  }
}

}  // namespace mikiri
