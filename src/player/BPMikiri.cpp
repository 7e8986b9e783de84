/*
 * Plays the show for a landed counter. Counter notes the current step and draws the first pose;
 * Update then works out the age from that step and has Pose draw it, until both the flash and the
 * text have run out. Pose derives the look from the age alone, so a new counter simply starts the
 * show over.
 */
#include "player/BPMikiri.h"

#include <algorithm>

#include "platform/Bind.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

// Flash and text are both optional: a missing one stays null and Pose skips it.
void BPMikiri::Awake() {
  Bind bind(*this);
  flash_ = bind.Optional(&object(), "PlayerSprite/CounterFlash");
  if (SceneObject* canvas = bind.OptionalTag("Canvas")) text_ = bind.Optional(canvas, "MikiriTx");
  if (text_) {
    textRect_ = text_->GetComponent<RectTransform>();
    textLabel_ = text_->GetComponent<Text>();
  }
  if (flash_) flash_->SetActive(false);
  if (text_) text_->SetActive(false);
}

void BPMikiri::Counter() {
  game().Freeze(kHitStopSteps);
  ++counters_;
  since_ = game().time().step();
  running_ = true;
  // Drawn at once, without waiting for the next Update.
  Pose(0);
}

bool BPMikiri::showing() const {
  return running_;
}

void BPMikiri::Update(float) {
  if (!running_) return;
  const int age = static_cast<int>(game().time().step() - since_);
  Pose(age);
}

void BPMikiri::Pose(int age) {
  if (flash_) flash_->SetActive(age < kFlashSteps);
  if (flash_ && age < kFlashSteps)
    if (auto* sprite = flash_->GetComponent<SpriteRenderer>()) {
      // A burst that swells and dims.
      const float u = static_cast<float>(age) / kFlashSteps;
      // From 1.6 at age 0 to about 2.8 at age 7, the last flash step, while alpha falls from 1 to
      // about 0.39.
      const float size = 1.6f + 1.4f * u;
      sprite->size = {size, size};
      sprite->color = {1, 1, 1, 1 - 0.7f * u};
    }
  const bool text = age < kTextSteps;
  if (text_) text_->SetActive(text);
  if (text && textRect_) {
    // Over the player's head, popping large and settling, then rising as it fades.
    if (Camera* camera = game().mainCamera())
      textRect_->SetScreenPosition(
          camera->WorldToScreenPoint(object().position() + Vec3{0, kTextAbove, 0}));
    // Size 52 at age 0, three less each step, 34 from age 6 on.
    if (textLabel_) textLabel_->fontSize = age < 6 ? kTextSize + 3 * (6 - age) : kTextSize;
    // Opaque through the first 24 steps, then linear: 0.5 at age 36.
    const float fade = age < kTextSteps / 2 ? 1.0f
                                            : 1.0f - static_cast<float>(age - kTextSteps / 2) /
                                                         static_cast<float>(kTextSteps / 2);
    const Canvas* canvas = textRect_->canvas();
    const float scale = canvas && canvas->ScreenScale() > 0 ? canvas->ScreenScale() : 1.f;
    // Added to the position set afresh above. The rise starts after step 12 at 0.6 screen pixels a
    // step, divided by the scale to give canvas units.
    textRect_->anchoredPosition.y += static_cast<float>(std::max(age - 12, 0)) * 0.6f / scale;
    if (textLabel_) textLabel_->color.a = std::clamp(fade, 0.0f, 1.0f);
  }
  // Tested after the drawing, so the last pose has already hidden both.
  if (age >= kTextSteps && age >= kFlashSteps) running_ = false;
}

}  // namespace mikiri
