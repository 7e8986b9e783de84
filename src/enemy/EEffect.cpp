#include "enemy/EEffect.h"

#include "enemy/BAniCollider.h"
#include "platform/Contacts.h"
#include "platform/Particles.h"

namespace mikiri {
namespace {
// Float time sums of whole frames may land a hair short of a row's time.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

void EEffect::Awake() {
  visual_ = object().GetComponent<ParticleEffect>();
  mark_ = object().Find("Body/Mark");
  hitBox_ = object().Find("Body/HitBox");
  if (hitBox_) {
    area_ = hitBox_->GetComponent<TriggerArea>();
    particles_ = hitBox_->GetComponent<ParticleEffect>();
    collider_ = hitBox_->GetComponent<BAniCollider>();
    if (area_) area_->enabled = false;
  }
  art_ = object().Find("Body/HitBox/Art");
  if (mark_) mark_->SetActive(false);
  if (art_) art_->SetActive(false);
}

void EEffect::Update(float dt) {
  if (!visual_ || !row) return;
  const bool emitting = visual_->isEmitting();
  const float t = visual_->time();
  const bool began = emitting && (!wasEmitting_ || t < lastTime_);
  wasEmitting_ = emitting;
  lastTime_ = t;
  if (began) {
    Begin(t < 0 ? 0 : t);
  } else if (running_) {
    elapsed_ += dt;
    if (activeStrike_ >= 0 && area_) {
      if (movedThisStrike_)
        hitBox_->localPosition =
            hitBox_->localPosition + Vec3{row->velocity.x * dt, row->velocity.y * dt, 0};
      movedThisStrike_ = true;
    }
    // Particles fly on their own; their picture follows them.
    if (activeStrike_ >= 0 && art_ && !area_)
      art_->localPosition =
          art_->localPosition + Vec3{row->velocity.x * dt, row->velocity.y * dt, 0};
  }
  if (!running_) return;
  if (activeStrike_ >= 0 && elapsed_ + kTimeSlack >= strikeEnd_) EndStrike();
  while (nextStrike_ < row->hits &&
         elapsed_ + kTimeSlack >=
             row->showAfter + static_cast<float>(nextStrike_) * row->hitEvery) {
    if (activeStrike_ >= 0) EndStrike();
    StartStrike(nextStrike_++);
  }
  if (nextStrike_ >= row->hits && activeStrike_ < 0) Finish();
}

void EEffect::Begin(float elapsed) {
  if (activeStrike_ >= 0) EndStrike();
  running_ = true;
  elapsed_ = elapsed;
  nextStrike_ = 0;
  ++plays_;
  if (mark_) mark_->SetActive(true);
}

void EEffect::StartStrike(int strike) {
  activeStrike_ = strike;
  strikeEnd_ = row->showAfter + static_cast<float>(strike) * row->hitEvery + row->activeFor;
  movedThisStrike_ = false;
  if (collider_ && (strike > 0 || row->selfArm)) collider_->attackhash_0();
  if (art_) {
    art_->localPosition = {0, 0, 0};
    art_->SetActive(true);
  }
  if (!hitBox_) return;
  const Vec2 at = row->boxOffset + row->shift * static_cast<float>(strike);
  hitBox_->localPosition = {at.x, at.y, 0};
  if (area_) area_->enabled = true;
  if (particles_) particles_->Play();
}

void EEffect::EndStrike() {
  activeStrike_ = -1;
  if (area_) area_->enabled = false;
  if (art_) art_->SetActive(false);
}

void EEffect::Finish() {
  running_ = false;
  if (art_) art_->SetActive(false);
  if (mark_) mark_->SetActive(false);
}

}  // namespace mikiri
