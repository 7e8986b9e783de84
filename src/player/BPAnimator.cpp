/*
 * Turns animation events into flag changes on the player's BPCondition, which Controller() finds
 * and caches, and into a reset of the Animator's trigger.
 */
#include "player/BPAnimator.h"

#include "platform/Animator.h"
#include "player/BPCondition.h"

namespace mikiri {

void BPAnimator::Awake() {
  Controller();
}

BPCondition* BPAnimator::Controller() {
  // Climbs from this object to the nearest parent with the component; a failed search runs again
  // on the next call.
  if (!BPConditionScript)
    for (SceneObject* o = &object(); o && !BPConditionScript; o = o->parent())
      BPConditionScript = o->GetComponent<BPCondition>();
  return BPConditionScript;
}

void BPAnimator::patkpostrue() {
  if (auto* c = Controller()) c->PATKPossible = true;
}

void BPAnimator::pmovepostrue() {
  if (auto* c = Controller()) c->PMovePossible = true;
}

void BPAnimator::panidmonfalse() {
  if (auto* c = Controller()) c->PAniDMOn = false;
}

void BPAnimator::pdmanireset() {
  if (auto* a = object().GetComponent<Animator>()) a->ResetTrigger("PDM");
}

}  // namespace mikiri
