/*
 * Forwards animation events to the hit box found at Awake; without one, arming and magnification
 * do nothing, while Destory removes this object itself, not its parent.
 */
#include "enemy/BAniFunction.h"

#include "enemy/BAniCollider.h"
#include "platform/Game.h"

namespace mikiri {

void BAniFunction::Awake() {
  BANIColliderScript = object().GetComponentInChildren<BAniCollider>(true);
}

void BAniFunction::attackhash_0() {
  if (BANIColliderScript) BANIColliderScript->attackhash_0();
}

void BAniFunction::Damagemagnification(float A) {
  if (BANIColliderScript) BANIColliderScript->Damagemagnification(A);
}

void BAniFunction::Destory() {
  game().Destroy(object());
}

}  // namespace mikiri
