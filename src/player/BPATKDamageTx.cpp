#include "player/BPATKDamageTx.h"

#include <cmath>
#include <string>

#include "platform/Ui.h"

namespace mikiri {

namespace {
constexpr float kShowSeconds = 0.5f;
constexpr float kRisePixelsPerSecond = 60;
}  // namespace

void BPATKDamageTx::Awake() {
  PATKDamegeTx = object().GetComponent<Text>();
  rect_ = object().GetComponent<RectTransform>();
}

void BPATKDamageTx::DamageAcquisition() {
  // A graze still shows a point: 0.4 reads "1", 12.7 reads "12".
  std::string shown = "1";
  if (Damage >= 1) {
    const double whole = std::trunc(static_cast<double>(Damage));
    shown = std::to_string(static_cast<long long>(std::fmin(whole, 9.2e18)));
  }
  if (PATKDamegeTx) PATKDamegeTx->text = shown;
  CancelInvoke("DamageTxVanish");
  Invoke(&BPATKDamageTx::DamageTxVanish, kShowSeconds, "DamageTxVanish");
}

void BPATKDamageTx::Update(float dt) {
  if (!rect_) return;
  // The rise is in screen pixels; the canvas may be scaled to the window.
  const Canvas* canvas = rect_->canvas();
  const float scale = canvas ? canvas->ScreenScale() : 1.f;
  rect_->anchoredPosition.y += dt * kRisePixelsPerSecond / (scale > 0 ? scale : 1.f);
}

void BPATKDamageTx::DamageTxVanish() {
  object().SetActive(false);
}

}  // namespace mikiri
