// The advance and back slashes (1, 2): a hop to the front or back panel and the basic slash
// from there.
#include "enemy/BAniCollider.h"
#include "platform/Game.h"
#include "player/BPCondition.h"

namespace mikiri {

void BPCondition::PAdvanceATK() {
  if (!(CanAct() && Ready(1) && CanMove() && StaminaAbove(0.2f))) return;
  Padvanceprocessing();
  if (SlashCircle) SlashCircle->SetPosition(EPosition);
  // The slash strikes with the factor it holds: the basic attack's.
  Rearm(BAniColliderScriptSlashCircle);
  SpendStamina(0.2f);
  StartRoutine(&BPCondition::patkct, "patkct");
  CoolDown(1);
}

void BPCondition::PBackATK() {
  if (!(CanAct() && Ready(2) && CanMove() && StaminaAbove(0.2f))) return;
  Pbackprocessing();
  if (SlashCircle) SlashCircle->SetPosition(EPosition);
  Rearm(BAniColliderScriptSlashCircle);
  SpendStamina(0.2f);
  StartRoutine(&BPCondition::pbatkct, "pbatkct");
  CoolDown(2);
}

Routine BPCondition::patkct() {
  return SlashAfterHop();
}

Routine BPCondition::pbatkct() {
  return SlashAfterHop();
}

Routine BPCondition::SlashAfterHop() {
  co_await Seconds(0.5f);
  Trigger("PATK");
  Play(panisemicircle);
  Play(SlashcircleAudio);
  // A hop from the far panel takes 2/3 s: the player gets the controls back on landing, as
  // a step or jump started in the air would leave him off the panels.
  if (Hopping()) co_await WaitUntil([this] { return !Hopping(); });
  PMovePossible = true;
  PATKPossible = true;
}

}  // namespace mikiri
