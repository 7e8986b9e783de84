#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Routine.h"

namespace mikiri {

class Game;
class SceneObject;
class TriggerArea;
class Random;
class Resources;
struct Services;

// Anything attached to a scene object.
class Component {
 public:
  virtual ~Component() = default;
  SceneObject& object() const { return *object_; }
  Game& game() const;
  bool enabled = true;

 private:
  friend class SceneObject;
  friend class Behaviour;
  friend class Game;
  // What the engine's per-step walks need to know, worked out once when attached.
  enum Kind : uint8_t { kBehaviour = 1, kTriggerArea = 2, kParticleEffect = 4 };
  SceneObject* object_ = nullptr;
  uint8_t kinds_ = 0;
};

// Base of every game class. Hooks run in the frame order of docs/architecture.md.
class Behaviour : public Component {
 public:
  ~Behaviour() override;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  virtual void OnTriggerEnter(TriggerArea& /*other*/) {}
  virtual void OnTriggerStay(TriggerArea& /*other*/) {}
  virtual void OnTriggerExit(TriggerArea& /*other*/) {}
  virtual void OnParticleCollision(SceneObject& /*other*/) {}
  virtual void OnParticleTrigger() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnDestroy() {}

  // Timed sequences and delayed calls, owned by this behaviour: they end with its object.
  void StartRoutine(Routine routine, std::string name = {});
  template <class T>
  void StartRoutine(Routine (T::*method)(), std::string name = {}) {
    StartRoutine((static_cast<T*>(this)->*method)(), std::move(name));
  }
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
  bool IsRunning(std::string_view name) const;

  void Invoke(std::function<void()> call, float seconds, std::string name = {});
  template <class T>
  void Invoke(void (T::*method)(), float seconds, std::string name = {}) {
    T* self = static_cast<T*>(this);
    Invoke([self, method] { (self->*method)(); }, seconds, std::move(name));
  }
  void CancelInvoke(std::string_view name);

  // The world this behaviour lives in.
  Random& random() const;
  Resources& resources() const;
  Services& services() const;

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class Game;
  bool awoken_ = false;
  bool started_ = false;
};

// A node of a scene: name, tag, active flag, transform, children and components.
class SceneObject {
 public:
  SceneObject(Game& game, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  // Transform. Rotation is in degrees; only the rotation about z turns children.
  Vec3 localPosition;
  Vec3 localScale{1, 1, 1};
  Vec3 localRotation;

  Vec3 position() const;  // world position
  void SetPosition(Vec3 world);
  Vec3 lossyScale() const;
  float worldRotationZ() const;

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  SceneObject& AddChild(std::string childName);
  // Moves this object (with its subtree) under another parent, keeping its local transform.
  void SetParent(SceneObject* newParent);
  bool IsDescendantOf(const SceneObject& ancestor) const;

  // Path lookup below this object: "A" or "A/B". Each part matches a direct child first;
  // a single name with no direct match is then looked for deeper, in hierarchy order.
  SceneObject* Find(std::string_view path) const;
  SceneObject* FindDeep(std::string_view childName) const;
  std::string Path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This object first, then its subtree in hierarchy order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Game& game() const { return *game_; }
  uint64_t id() const { return id_; }
  bool destroyed() const { return destroyed_; }
  // False once the object is freed; Ref<T> holds it.
  std::shared_ptr<const bool> aliveToken() const { return alive_; }
  bool persistent() const;

 private:
  friend class Game;
  void Attach(std::unique_ptr<Component> c);

  Game* game_;
  uint64_t id_;
  bool active_ = true;
  bool destroyed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace mikiri
