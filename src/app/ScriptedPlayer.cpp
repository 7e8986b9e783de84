#include "app/ScriptedPlayer.h"

#include <cmath>

#include "app/Automation.h"
#include "enemy/BAniCollider.h"
#include "enemy/EStatus.h"
#include "platform/Contacts.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "platform/Ref.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"
#include "player/BSkillButton.h"

namespace mikiri {

namespace {

// Where a hit box's area or particles will be on the next step, roughly: they move little in
// one step, so where they are now stands for it.
bool Touches(const BAniCollider& hit, const TriggerArea& body) {
  const SceneObject& o = hit.object();
  if (!o.activeInHierarchy() || hit.attackhash > 0) return false;
  std::vector<TriggerArea*> areas;
  o.GetComponentsInChildren<TriggerArea>(areas);
  for (TriggerArea* a : areas)
    if (a->enabled && a->Overlaps(body)) return true;
  std::vector<ParticleEffect*> effects;
  o.GetComponentsInChildren<ParticleEffect>(effects);
  for (ParticleEffect* pe : effects) {
    if (!pe->collision) continue;
    for (const Particle& p : pe->particles()) {
      // One step ahead, with a little slack for the body's edge.
      const Vec2 next = p.position + p.velocity * (2.0f / 60.0f);
      if (body.Contains(p.position) || body.Contains(next)) return true;
    }
  }
  return false;
}
}  // namespace

bool ScriptedPlayer::Tap(const char* name) {
  return controls_.Tap(name);
}

SceneObject* ScriptedPlayer::Tagged(Ref<SceneObject>& cache, const char* tag) {
  // A monster re-tagged on its fall no longer counts; look again then.
  if (!cache || cache->tag != tag) cache = game_.FindWithTag(tag);
  return cache;
}

bool ScriptedPlayer::AttackIsAboutToLand() {
  SceneObject* enemy = Tagged(enemy_, "Enemy");
  SceneObject* bodyObject = Tagged(body_, "PlayerCollider");
  if (!enemy || !bodyObject) return false;
  auto* e = enemy->GetComponent<EStatus>();
  auto* body = bodyObject->GetComponent<TriggerArea>();
  if (!e || !body) return false;
  for (BAniCollider* hit :
       {e->ES1BAniColliderScript, e->ES2BAniColliderScript, e->ES3BAniColliderScript})
    if (hit && Touches(*hit, *body)) return true;
  return false;
}

bool ScriptedPlayer::Shown(const char* name) {
  return controls_.Shown(name);
}

bool ScriptedPlayer::ReadTalk() {
  if (!controls_.ReadTalk()) return false;
  ++lines_;
  return true;
}

bool ScriptedPlayer::FireSkill() {
  // The skill buttons of this battle, in their row's order.
  SceneObject* row = game_.Find("AllSkillButton");
  if (row != skillRow_.get()) {
    skillRow_ = row;
    skillButtons_.clear();
    nextSkill_ = 0;
    if (row) {
      std::vector<BSkillButton*> found;
      row->GetComponentsInChildren<BSkillButton>(found);
      for (BSkillButton* b : found)
        if (auto* button = b->object().GetComponent<Button>()) skillButtons_.emplace_back(button);
    }
  }
  for (size_t tries = 0; tries < skillButtons_.size(); ++tries) {
    Button* button = skillButtons_[nextSkill_++ % skillButtons_.size()];
    if (button && game_.PressButton(*button, kBotPointer)) {
      game_.ReleaseButton(kBotPointer);
      return true;
    }
  }
  return false;
}

void ScriptedPlayer::Act() {
  ++sinceSkill_;
  if (ReadTalk()) return;
  SceneObject* playerObject = Tagged(player_, "Player");
  auto* pc = playerObject ? playerObject->GetComponent<BPCondition>() : nullptr;
  if (!pc || pc->PDead || game_.time().timeScale() == 0) return;
  if (pc->PMovePossible && AttackIsAboutToLand()) {
    // From the front panel the only one-panel step is back; elsewhere forward.
    const bool onFront = std::fabs(playerObject->position().x - kPanelAX) < 0.5f;
    if (Tap(onFront ? "LeftButton" : "RightButton")) ++steps_;
    return;
  }
  if (useSkills && sinceSkill_ >= kSkillEverySteps && pc->PATKPossible && pc->Stamina() > 0.8f &&
      FireSkill()) {
    ++skills_;
    sinceSkill_ = 0;
    return;
  }
  if (pc->PATKPossible && pc->Stamina() > reserve + 0.2f && Tap("ATKButton")) ++attacks_;
}

std::string AutoPlay(Game& game, ScriptedPlayer& bot, int64_t steps,
                     const std::function<bool()>& afterStep) {
  // The panels live as long as the battle scene: look them up once per scene.
  Ref<SceneObject> learned, panel;
  Ref<Text> text;
  std::string scene;
  for (int64_t i = 0; i < steps; ++i) {
    bot.Act();
    game.Step();
    if (afterStep && !afterStep()) return "stopped";
    if (scene != game.sceneName() || !panel) {
      scene = game.sceneName();
      learned = game.Find("BCPanel", true);
      panel = game.Find("BClearPanel", true);
      SceneObject* tx = game.Find("StateClearTx", true);
      text = tx ? tx->GetComponent<Text>() : nullptr;
    }
    // A learned boss skill is shown before the clear panel.
    if (learned && learned->activeInHierarchy()) return "clear";
    if (panel && panel->activeInHierarchy())
      return text && text->text == "GAME OVER" ? "gameover" : "clear";
  }
  return "running";
}

}  // namespace mikiri
