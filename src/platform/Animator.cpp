/*
 * Plays named states and drives a target object's transform, colour and picture from their keys.
 * Each Update takes at most one transition, fires the events the elapsed time has passed, handles
 * the end of the state, then blends a pose and applies it. Poses are relative to the rest
 * transform captured when the first one is applied. Event calls may switch state in the middle of
 * an Update, so the code checks the current state again after firing them.
 */
#include "platform/Animator.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

AnimState MakeAnimState(std::string name, float length, bool loop, std::string next,
                        std::vector<AnimKey> keys, std::vector<AnimEvent> events) {
  AnimState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.next = std::move(next);
  s.keys = std::move(keys);
  s.events = std::move(events);
  return s;
}

void Animator::AddState(AnimState state) {
  // Evaluate walks neighbouring keys and needs them in time order. The events' stable sort keeps
  // those with equal times in the order they were given.
  std::sort(state.keys.begin(), state.keys.end(),
            [](const AnimKey& a, const AnimKey& b) { return a.t < b.t; });
  std::stable_sort(state.events.begin(), state.events.end(),
                   [](const AnimEvent& a, const AnimEvent& b) { return a.t < b.t; });
  // Copied first, because the move on the next line empties state.name.
  const std::string name = state.name;
  states_[name] = std::move(state);
  if (default_.empty()) default_ = name;
}

void Animator::SetDefaultState(const std::string& name) {
  default_ = name;
}

void Animator::SetTarget(SceneObject* target) {
  // Forgetting the rest transform makes the next ApplyPose capture the new target's own.
  target_ = target;
  rest_.reset();
}

bool Animator::GetBool(const std::string& name) const {
  auto it = flags_.find(name);
  return it != flags_.end() && it->second;
}

// An unknown state or one without length reports 1, as if finished, which also avoids dividing by
// zero.
float Animator::normalizedTime() const {
  auto it = states_.find(current_);
  if (it == states_.end() || it->second.length <= 0) return 1;
  return stateTime_ / it->second.length;
}

void Animator::Play(const std::string& state) {
  if (states_.count(state)) Enter(state);
}

void Animator::Start() {
  // A state chosen by Play before Start is kept.
  if (current_.empty() && !default_.empty()) Enter(default_);
}

// Fires nothing itself; entered_ leaves the events at time 0 to the Update that next reaches them.
void Animator::Enter(const std::string& state) {
  current_ = state;
  stateTime_ = 0;
  entered_ = true;
}

void Animator::FireEvents(const AnimState& s, float from, float to, bool inclusiveFrom) {
  // Copy the calls first: an event may change this animator's state.
  std::vector<std::function<void()>> due;
  // The start is normally excluded and the end included, so an event exactly on a frame boundary
  // fires once: at 0.3 it belongs to the step from 0.2 to 0.3, not to the following one.
  for (auto& e : s.events)
    if ((inclusiveFrom ? e.t >= from : e.t > from) && e.t <= to) due.push_back(e.call);
  for (auto& f : due)
    if (f) f();
}

void Animator::Update(float dt) {
  if (current_.empty()) {
    if (default_.empty()) return;
    Enter(default_);
  }
  // Transitions first: a set trigger is consumed by the transition it fires.
  for (auto& t : transitions_) {
    if (!t.from.empty() && t.from != current_) continue;
    if (!t.trigger.empty()) {
      if (!IsTriggerSet(t.trigger)) continue;
      triggers_.erase(t.trigger);
      Enter(t.to);
      break;
    }
    // Without the last test a flag that stays set would enter the same state again on every Update
    // and hold it at time 0.
    if (!t.flag.empty() && GetBool(t.flag) == t.flagValue && current_ != t.to) {
      Enter(t.to);
      break;
    }
  }
  auto it = states_.find(current_);
  // A transition or the default may name a state that was never added; nothing plays then, but
  // transitions are still tested on the next Update.
  if (it == states_.end()) return;
  const AnimState* s = &it->second;
  if (entered_) {
    entered_ = false;
    FireEvents(*s, 0, 0, true);
    if (current_ != s->name) return;  // an event moved on
  }
  const float before = stateTime_;
  stateTime_ += dt * speed;
  // Capped at the length so a loop's remainder is handled after wrapping. With length 1, a step
  // from 0.9 to 1.2 fires events up to 1 here, then those from 0 to 0.2 below.
  FireEvents(*s, before, std::min(stateTime_, s->length), false);
  if (current_ != s->name) return;
  if (stateTime_ >= s->length) {
    if (s->loop && s->length > 0) {
      while (stateTime_ >= s->length) stateTime_ -= s->length;
      FireEvents(*s, 0, stateTime_, true);
    } else if (!s->next.empty() && states_.count(s->next)) {
      Enter(s->next);
    } else {
      // Holding the time at the length keeps the last pose and leaves later updates an empty
      // range, so end events do not repeat.
      stateTime_ = s->length;
    }
  }
  // Looks current_ up again, since the end of the state or a loop event may have entered another
  // one.
  Evaluate(states_[current_]);
  ApplyPose();
}

void Animator::Evaluate(const AnimState& s) {
  if (s.keys.empty()) {
    pose_ = AnimKey{};
    return;
  }
  const float t = stateTime_;
  if (t <= s.keys.front().t) {
    pose_ = s.keys.front();
    return;
  }
  for (size_t i = 1; i < s.keys.size(); ++i) {
    const AnimKey& a = s.keys[i - 1];
    const AnimKey& b = s.keys[i];
    if (t <= b.t) {
      // Between keys at 0.2 and 0.6, time 0.3 gives u = 0.25. The test guards against dividing by
      // zero for keys at the same time.
      const float u = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1;
      pose_.offset = Lerp(a.offset, b.offset, u);
      pose_.rotation = Lerp(a.rotation, b.rotation, u);
      pose_.scale = Lerp(a.scale, b.scale, u);
      pose_.tint = Lerp(a.tint, b.tint, u);
      // Pictures cannot blend, so the earlier key's stays until the time has passed the later key.
      pose_.sprite = a.sprite;
      return;
    }
  }
  pose_ = s.keys.back();
}

void Animator::ApplyPose() {
  SceneObject* target = target_ ? target_ : nullptr;
  if (!target) return;  // without a target the pose is only read by whoever draws
  // A UI object moves by its anchored position and tints its own graphic (a picture or a
  // text, alpha included: the fades of the UI); a world object moves by its transform and
  // tints its sprite.
  auto* rect = target->GetComponent<RectTransform>();
  auto* graphic = target->GetComponent<Graphic>();
  // Captured once, before the first pose changes anything; adding each pose to this rest rather
  // than to the current transform keeps offsets from piling up.
  if (!rest_) {
    AnimKey r;
    r.offset =
        rect ? Vec3{rect->anchoredPosition.x, rect->anchoredPosition.y, 0} : target->localPosition;
    r.rotation = target->localRotation.z;
    r.scale = target->localScale;
    if (graphic) r.tint = graphic->color;
    rest_ = r;
  }
  const Vec3 at = rest_->offset + pose_.offset;
  if (rect)
    rect->anchoredPosition = {at.x, at.y};
  else
    target->localPosition = at;
  target->localRotation.z = rest_->rotation + pose_.rotation;
  target->localScale = Scale(rest_->scale, pose_.scale);
  if (graphic) {
    const Color c = rest_->tint;
    // Multiplied with the rest colour, so a graphic resting at alpha 0.5 under a pose alpha of 0.5
    // is drawn at 0.25.
    graphic->color = {c.r * pose_.tint.r, c.g * pose_.tint.g, c.b * pose_.tint.b,
                      c.a * pose_.tint.a};
  }
  if (auto* sr = target->GetComponent<SpriteRenderer>()) {
    // Unlike a graphic, a sprite takes the pose's tint as it is, and its earlier colour is
    // replaced.
    sr->color = pose_.tint;
    if (!pose_.sprite.empty()) sr->sprite = game().resources().LoadSprite(pose_.sprite);
  }
}

}  // namespace mikiri
