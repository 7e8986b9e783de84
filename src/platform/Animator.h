#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace mikiri {

// What a state shows at a moment: offsets from the target's resting transform.
struct AnimKey {
  float t = 0;
  Vec3 offset;
  float rotation = 0;  // degrees about z
  Vec3 scale{1, 1, 1};
  Color tint;
  std::string sprite;  // empty keeps the current picture
};

struct AnimEvent {
  float t = 0;
  std::function<void()> call;
};

struct AnimState {
  std::string name;
  float length = 1;
  bool loop = false;
  std::string next;  // entered when a non-looping state ends; empty stays on its last pose
  std::vector<AnimKey> keys;
  std::vector<AnimEvent> events;
};

// A state in one line: its name, length, whether it loops, the state after it, its poses and
// its events.
AnimState MakeAnimState(std::string name, float length, bool loop, std::string next,
                        std::vector<AnimKey> keys, std::vector<AnimEvent> events = {});

struct AnimTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::string trigger;  // fires when this trigger is set, consuming it
  std::string flag;     // or when this flag has the value below
  bool flagValue = true;
};

// Animation state machine: named triggers and bool flags, states with a length, poses and
// events that call behaviour methods. A trigger waits until a transition consumes it.
class Animator : public Behaviour {
 public:
  void AddState(AnimState state);
  void AddTransition(AnimTransition t) { transitions_.push_back(std::move(t)); }
  void SetDefaultState(const std::string& name);
  // The object whose transform and picture the poses drive. On a UI object the offset moves
  // its anchored position and the tint multiplies its graphic's colour.
  void SetTarget(SceneObject* target);

  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
  void SetBool(const std::string& name, bool value) { flags_[name] = value; }
  bool GetBool(const std::string& name) const;
  void Play(const std::string& state);

  // The object the poses drive (its own when none was set), and every picture a pose shows
  // with that pose's scale: what a renderer makes ready before the pose first shows.
  SceneObject& target() const { return target_ ? *target_ : object(); }
  template <class Visit>
  void ForEachPoseSprite(const Visit& visit) const {
    for (const auto& [name, s] : states_)
      for (const AnimKey& k : s.keys)
        if (!k.sprite.empty()) visit(k.sprite, k.scale);
  }

  const std::string& state() const { return current_; }
  float stateTime() const { return stateTime_; }
  float normalizedTime() const;
  bool HasState(const std::string& name) const { return states_.count(name) > 0; }
  AnimKey pose() const { return pose_; }
  float speed = 1;

  void Start() override;
  void Update(float dt) override;

 private:
  void Enter(const std::string& state);
  void Evaluate(const AnimState& s);
  void ApplyPose();
  void FireEvents(const AnimState& s, float from, float to, bool inclusiveFrom);

  std::map<std::string, AnimState> states_;
  std::vector<AnimTransition> transitions_;
  std::map<std::string, bool> triggers_;
  std::map<std::string, bool> flags_;
  std::string default_;
  std::string current_;
  float stateTime_ = 0;
  bool entered_ = false;  // events at t = 0 of the current state still to fire
  AnimKey pose_;
  SceneObject* target_ = nullptr;
  std::optional<AnimKey> rest_;  // the target's transform before any pose
};

}  // namespace mikiri
