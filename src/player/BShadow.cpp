/*
 * Hides an afterimage through one named delayed call, which Appear restarts and Update starts when
 * none is pending.
 */
#include "player/BShadow.h"

namespace mikiri {

void BShadow::Appear() {
  object().SetActive(true);
  // A call left from an earlier showing would end this one early.
  CancelInvoke("ShadowVanish");
  Invoke(&BShadow::ShadowVanish, kShowSeconds, "ShadowVanish");
}

void BShadow::Update(float) {
  if (!IsRunning("ShadowVanish")) Invoke(&BShadow::ShadowVanish, kShowSeconds, "ShadowVanish");
}

void BShadow::ShadowVanish() {
  object().SetActive(false);
}

}  // namespace mikiri
