#include "enemy/EEffect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "enemy/BAniCollider.h"
#include "platform/Camera.h"
#include "platform/Contacts.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "player/BPCondition.h"

namespace mikiri {
namespace {

constexpr float kPanelX[] = {kAPanelX, kCPanelX, kBPanelX};
constexpr uint8_t kPanelBit[] = {kPanelA, kPanelC, kPanelB};
// A cued effect whose play has not come this many steps after it was due is let go.
constexpr int kLatePlay = 3;
constexpr uint64_t kNoStep = ~uint64_t{0};
// Longest flight worked out for a particle.
constexpr int kLongestFlight = 60 * 60;

// Whole steps from the play to a row's time: the first step whose count reaches it.
int StepsOf(float seconds) {
  return std::max(0, static_cast<int>(std::ceil(seconds * 60.0f - 0.01f)));
}

// The body area of a player resting on the panel at x, as the contacts see it.
TriggerArea::World RestingBody(float x) {
  const Vec3 p = Vec3{x, 0, 0} + kPlayerBodyOffset;
  TriggerArea::World w{};
  w.c = {p.x, p.y};
  w.half = {kPlayerBodySize.x / 2, kPlayerBodySize.y / 2};
  return w;
}

}  // namespace

void EEffect::Awake() {
  visual_ = object().GetComponent<ParticleEffect>();
  body_ = object().Find("Body");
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
  ringPool_.clear();
  if (SceneObject* rings = object().Find("Rings"))
    for (const auto& ring : rings->children()) {
      ring->SetActive(false);
      ringPool_.push_back(ring.get());
    }
}

// ---- the timeline ----

int EEffect::StartStep(int strike) const {
  return StepsOf(row->showAfter + static_cast<float>(strike) * row->hitEvery);
}

int EEffect::EndStep(int strike) const {
  int end = StepsOf(row->showAfter + static_cast<float>(strike) * row->hitEvery + row->activeFor);
  if (strike + 1 < row->hits) end = std::min(end, StartStep(strike + 1));
  return end;
}

Vec2 EEffect::StrikeAt(int strike, int step) const {
  const float flown = static_cast<float>(step - StartStep(strike)) * Time::kStep;
  return row->boxOffset + row->shift * static_cast<float>(strike) + row->velocity * flown;
}

Vec3 EEffect::CarryAt(int stepsSinceCue, bool carried) const {
  if (!carried) return {};
  const float t = static_cast<float>(stepsSinceCue) * Time::kStep;
  const float u = std::clamp((t - kMoveDelay) / kMoveSeconds, 0.0f, 1.0f);
  const Vec2 at = row->moveFrom + (row->moveTo - row->moveFrom) * u;
  return {at.x, at.y, 0};
}

std::vector<EEffect::Impact> EEffect::Impacts(Vec3 at, bool carried, int playSteps) const {
  std::vector<Impact> out;
  if (!row) return out;
  carried = carried && row->moveAnimation;
  for (int strike = 0; strike < row->hits; ++strike) {
    const int first = StartStep(strike);
    const int end = EndStep(strike);
    for (int p = 0; p < 3; ++p) {
      const TriggerArea::World body = RestingBody(kPanelX[p]);
      int touch = -1;
      if (row->contact == Contact::Area) {
        // The box the update of step u places is what the contacts of step u + 1 test.
        TriggerArea::World box{};
        box.half = {row->boxSize.x / 2, row->boxSize.y / 2};
        for (int u = first; u < end && touch < 0; ++u) {
          const Vec3 carriedBody = at + CarryAt(u + playSteps, carried);
          const Vec2 off = StrikeAt(strike, u);
          const Vec3 hit = carriedBody + Vec3{off.x, off.y, 0};
          box.c = {hit.x, hit.y};
          if (TriggerArea::Overlaps(box, body)) touch = u + 1;
        }
      } else if (particles_) {
        // Fired from the hit box in the step after its strike starts, then flown as the
        // particle simulation flies them: aged, sped up, moved, then tested.
        const Vec3 carriedBody = at + CarryAt(first + playSteps, carried);
        const Vec2 off = StrikeAt(strike, first);
        const Vec3 from = carriedBody + Vec3{off.x, off.y, 0};
        Vec2 pos{from.x, from.y};
        Vec2 vel = ParticleEffect::LaunchVelocity(particles_->direction, particles_->startSpeed);
        float age = 0;
        for (int m = 0; m < kLongestFlight; ++m) {
          if (m > 0) {
            age += Time::kStep;
            vel = vel + particles_->gravity * Time::kStep;
            pos = pos + vel * Time::kStep;
            if (age >= particles_->startLifetime) break;
          }
          if (TriggerArea::Contains(body, pos)) {
            touch = first + 1 + m;
            break;
          }
        }
      }
      if (touch >= 0) out.push_back({strike, kPanelBit[p], kPanelX[p], touch});
    }
  }
  std::sort(out.begin(), out.end(),
            [](const Impact& a, const Impact& b) { return a.step < b.step; });
  return out;
}

// ---- cue and play ----

void EEffect::Cue(float playIn, bool carried) {
  if (!row) return;
  if (activeStrike_ >= 0) EndStrike();
  running_ = false;
  cued_ = true;
  carried_ = carried && row->moveAnimation;
  // Between two steps (a script, a test) the cue counts as one of the step just run.
  cueStep_ = game().inStep() ? game().time().step() : kNoStep;
  playSteps_ = StepsOf(playIn);
  step_ = -playSteps_;
  nextStrike_ = row->hits;
  Plan(object().position(), playSteps_);
  if (body_) body_->localPosition = CarryAt(0, carried_);
  if (mark_) mark_->SetActive(true);
  ShowRings();
}

void EEffect::Plan(Vec3 at, int playSteps) {
  for (Ring& r : rings_)
    if (r.object) r.object->SetActive(false);
  rings_.clear();
  size_t next = 0;
  for (const Impact& impact : Impacts(at, carried_, playSteps)) {
    Ring ring{impact, next < ringPool_.size() ? ringPool_[next++] : nullptr};
    if (ring.object) ring.object->SetPosition(Vec3{impact.x, 0, 0} + kPlayerBodyOffset);
    rings_.push_back(ring);
  }
}

void EEffect::Update(float dt) {
  if (!visual_ || !row) return;
  const bool emitting = visual_->isEmitting();
  const float t = visual_->time();
  const bool began = emitting && (!wasEmitting_ || t < lastTime_);
  wasEmitting_ = emitting;
  lastTime_ = t;
  // The step of the cue is step -playSteps itself; every later step of running time counts.
  if (dt > 0 && (cued_ || running_) && game().time().step() != cueStep_) ++step_;
  if (began) {
    const int played = static_cast<int>(std::lround(std::max(t, 0.0f) * 60.0f));
    if (!cued_ || running_) {
      // Played without a warning (or again without a new one): the warning starts now.
      carried_ = false;
      playSteps_ = 0;
      cueStep_ = kNoStep;
      Plan(object().position(), 0);
    } else if (step_ != played) {
      // Played off its time: the rings follow the play.
      for (Ring& r : rings_) r.impact.step += step_ - played;
    }
    step_ = played;
    Begin();
  }
  if (cued_ && !running_ && step_ > kLatePlay) {
    // The play never came (its monster went first): nothing lands.
    Finish();
    return;
  }
  if (running_) {
    if (carried_ && body_) body_->localPosition = CarryAt(step_ + playSteps_, carried_);
    if (activeStrike_ >= 0) {
      if (step_ >= EndStep(activeStrike_)) {
        EndStrike();
      } else if (area_) {
        const Vec2 at = StrikeAt(activeStrike_, step_);
        hitBox_->localPosition = {at.x, at.y, 0};
      } else if (art_) {
        // Particles fly on their own; their picture follows them.
        const Vec2 flown =
            row->velocity * (static_cast<float>(step_ - StartStep(activeStrike_)) * Time::kStep);
        art_->localPosition = {flown.x, flown.y, 0};
      }
    }
    while (nextStrike_ < row->hits && step_ >= StartStep(nextStrike_)) {
      if (activeStrike_ >= 0) EndStrike();
      StartStrike(nextStrike_++);
    }
    if (nextStrike_ >= row->hits && activeStrike_ < 0 && RingsDone()) Finish();
  }
  ShowRings();
}

void EEffect::Begin() {
  if (activeStrike_ >= 0) EndStrike();
  cued_ = true;
  running_ = true;
  nextStrike_ = 0;
  ++plays_;
  if (mark_) mark_->SetActive(true);
}

void EEffect::StartStrike(int strike) {
  activeStrike_ = strike;
  if (collider_ && (strike > 0 || row->selfArm)) collider_->attackhash_0();
  if (art_) {
    art_->localPosition = {0, 0, 0};
    art_->SetActive(true);
  }
  if (!hitBox_) return;
  const Vec2 at = StrikeAt(strike, step_);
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
  if (activeStrike_ >= 0) EndStrike();
  running_ = false;
  cued_ = false;
  nextStrike_ = row ? row->hits : 0;
  if (art_) art_->SetActive(false);
  if (mark_) mark_->SetActive(false);
  for (Ring& r : rings_)
    if (r.object) r.object->SetActive(false);
  rings_.clear();
  if (carried_ && body_) body_->localPosition = {};
  carried_ = false;
}

// ---- the rings ----

std::vector<EEffect::Warning> EEffect::warnings() const {
  std::vector<Warning> out;
  for (const Ring& r : rings_) {
    const int left = r.impact.step - step_ - 1;
    if (left >= 0) out.push_back({r.impact.strike, r.impact.panel, r.impact.x, left});
  }
  return out;
}

std::vector<SceneObject*> EEffect::rings() const {
  std::vector<SceneObject*> out;
  for (const Ring& r : rings_)
    if (r.object) out.push_back(r.object);
  return out;
}

bool EEffect::RingsDone() const {
  for (const Ring& r : rings_)
    if (r.impact.step - step_ - 1 > -kRingLitSteps) return false;
  return true;
}

void EEffect::ShowRings() {
  const int showFor = StepsOf(kRingShowSeconds);
  for (const Ring& r : rings_) {
    if (!r.object) continue;
    const int left = r.impact.step - step_ - 1;
    const bool shown = left <= showFor && left > -kRingLitSteps;
    r.object->SetActive(shown);
    if (!shown) continue;
    SceneObject* closing = r.object->Find("Closing");
    auto* ring = closing ? closing->GetComponent<SpriteRenderer>() : nullptr;
    if (!ring) continue;
    const float seconds = static_cast<float>(std::max(left, 0)) * Time::kStep;
    const float size = kRingShutSize + kRingWidening * seconds;
    ring->size = {size, size};
    // Tinted by the attack as it closes; white once shut, as the blow lands.
    const Color c = row->color;
    const float near = 1.0f - std::min(seconds / kRingShowSeconds, 1.0f);
    ring->color = left <= 0 ? Color{1, 1, 1, 1} : Color{c.r, c.g, c.b, 0.55f + 0.45f * near};
  }
}

}  // namespace mikiri
