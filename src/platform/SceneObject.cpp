/*
 * Implements the scene tree: objects own their children and components, and parent links point
 * back up without owning. World position, rotation, scale and the active state are not stored but
 * worked out by walking those links on each call, so a change to a parent shows at once in its
 * subtree. Behaviours keep no timers here; they pass routines and delayed calls to the game with
 * themselves as owner.
 */
#include "platform/SceneObject.h"

#include <cmath>

#include "platform/Contacts.h"
#include "platform/Game.h"
#include "platform/Particles.h"

namespace mikiri {

Game& Component::game() const {
  return object_->game();
}

Behaviour::~Behaviour() {
  // A behaviour that was never attached has no object, and so no game that could know of it.
  if (object_) object_->game().ForgetBehaviour(*this);
}

void Behaviour::StartRoutine(Routine routine, std::string name) {
  game().StartRoutine(*this, std::move(routine), std::move(name));
}
void Behaviour::StopRoutine(std::string_view name) {
  game().StopRoutines(*this, name, false);
}
void Behaviour::StopAllRoutines() {
  game().StopRoutines(*this, {}, true);
}
bool Behaviour::IsRunning(std::string_view name) const {
  return game().IsRunning(*this, name);
}
void Behaviour::Invoke(std::function<void()> call, float seconds, std::string name) {
  game().StartInvoke(*this, std::move(call), seconds, std::move(name));
}
void Behaviour::CancelInvoke(std::string_view name) {
  game().StopRoutines(*this, name, false);
}
Random& Behaviour::random() const {
  return game().random();
}
Resources& Behaviour::resources() const {
  return game().resources();
}
Services& Behaviour::services() const {
  return game().services();
}

SceneObject::SceneObject(Game& game, std::string n)
    : name(std::move(n)), game_(&game), id_(game.NextId()) {}

// The shared flag drops before anything is torn down, so a Ref to this object or its components
// already reads as empty while the destructors below run.
SceneObject::~SceneObject() {
  *alive_ = false;
  // Children first, then our own components, mirroring construction.
  children_.clear();
  // Cleared in the body, while game_ is still a live member: ~Behaviour reaches the game through
  // this object.
  components_.clear();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  // The kinds are worked out here because a dynamic_cast in Component's own constructor would not
  // yet see the derived class.
  if (dynamic_cast<Behaviour*>(c.get())) {
    c->kinds_ |= Component::kBehaviour;
    game_->NoteUnstarted();
  }
  if (dynamic_cast<TriggerArea*>(c.get())) c->kinds_ |= Component::kTriggerArea;
  if (dynamic_cast<ParticleEffect*>(c.get())) c->kinds_ |= Component::kParticleEffect;
  components_.push_back(std::move(c));
}

static Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  const float r = degrees * 3.14159265358979f / 180.f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 SceneObject::position() const {
  if (!parent_) return localPosition;
  // Scale first, then turn, then shift. With a parent at (10, 0), scaled by 2 and turned 90
  // degrees, local (1, 0) becomes (2, 0), then (0, 2), then world (10, 2).
  return parent_->position() +
         Rotate(Scale(localPosition, parent_->lossyScale()), parent_->worldRotationZ());
}

float SceneObject::worldRotationZ() const {
  return localRotation.z + (parent_ ? parent_->worldRotationZ() : 0.f);
}

void SceneObject::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  // Undoes position() in reverse order: world (10, 2) under that same parent gives (0, 2), turned
  // back to (2, 0), divided to (1, 0). An axis with zero scale gets 0 instead of a division by
  // zero.
  Vec3 rel = Rotate(world - parent_->position(), -parent_->worldRotationZ());
  const Vec3 s = parent_->lossyScale();
  localPosition = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0,
                   s.z != 0 ? rel.z / s.z : 0};
}

Vec3 SceneObject::lossyScale() const {
  return parent_ ? Scale(parent_->lossyScale(), localScale) : localScale;
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // Under an inactive ancestor nothing wakes yet; that ancestor's own SetActive makes the call
  // later.
  if (active && activeInHierarchy() && game_->IsLoaded(*this)) game_->AwakeSubtree(*this);
}

SceneObject& SceneObject::AddChild(std::string childName) {
  auto c = std::make_unique<SceneObject>(*game_, std::move(childName));
  c->parent_ = this;
  SceneObject& ref = *c;
  children_.push_back(std::move(c));
  return ref;
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* newParent) {
  // A parent inside this object's own subtree is refused, as is the object itself, which
  // IsDescendantOf counts as its own descendant. Such a cycle would make the walks up parent_
  // endless.
  if (newParent == parent_ || (newParent && newParent->IsDescendantOf(*this))) return;
  std::unique_ptr<SceneObject> self = game_->Detach(*this);
  if (!self) return;
  if (newParent) {
    self->parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    game_->AdoptRoot(std::move(self));
  }
}

// Depth first: a child's whole subtree is searched before its next sibling.
SceneObject* SceneObject::FindDeep(std::string_view childName) const {
  for (auto& c : children_) {
    if (c->name == childName) return c.get();
    if (auto* d = c->FindDeep(childName)) return d;
  }
  return nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* at = this;
  // Decided before the loop eats the path. Otherwise the last part of "A/B" would look like a
  // single name and wrongly get the deep search. An empty path returns this object.
  const bool single = path.find('/') == std::string_view::npos;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (auto& c : at->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    if (!next && single) return FindDeep(part);
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name : name;
}

bool SceneObject::persistent() const {
  const SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  for (auto& r : game_->persistentRoots())
    if (r.get() == root) return true;
  return false;
}

}  // namespace mikiri
