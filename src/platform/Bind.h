#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/SceneObject.h"

namespace mikiri {

// The scene objects and components a behaviour looks up by tag or by path, usually once in
// Awake or Start. A required one that is missing is logged as an error that names the asker
// and the whole path asked for ("BOperation on BattleOperation: no object at
// Canvas/BCPanel"); an optional one is looked up the same way but its absence is not an error.
// Lookups under a missing object are missing too, and say so, so the first gap in a chain is
// the one to fix. `missing()` counts the required lookups that failed.
class Bind {
 public:
  explicit Bind(const Behaviour& owner);

  // An active object with this tag.
  SceneObject* RequireTag(std::string_view tag) { return ByTag(tag, true); }
  SceneObject* OptionalTag(std::string_view tag) { return ByTag(tag, false); }
  // An object at a path below `from` ("A" or "A/B", as SceneObject::Find reads it).
  SceneObject* Require(SceneObject* from, std::string_view path) { return At(from, path, true); }
  SceneObject* Optional(SceneObject* from, std::string_view path) { return At(from, path, false); }

  // A component of an object (of one found above, or at a path below `from`).
  template <class T>
  T* Require(SceneObject* on) {
    return Component<T>(on, true);
  }
  template <class T>
  T* Optional(SceneObject* on) {
    return Component<T>(on, false);
  }
  template <class T>
  T* Require(SceneObject* from, std::string_view path) {
    return Component<T>(At(from, path, true), true);
  }
  template <class T>
  T* Optional(SceneObject* from, std::string_view path) {
    return Component<T>(At(from, path, false), false);
  }
  template <class T>
  T* RequireTag(std::string_view tag) {
    return Component<T>(ByTag(tag, true), true);
  }
  template <class T>
  T* OptionalTag(std::string_view tag) {
    return Component<T>(ByTag(tag, false), false);
  }

  size_t missing() const { return missing_; }
  bool ok() const { return missing_ == 0; }

  // "BOperation" for the class of a behaviour, without its namespace.
  static std::string ClassName(const std::type_info& type);

 private:
  SceneObject* ByTag(std::string_view tag, bool required);
  SceneObject* At(SceneObject* from, std::string_view path, bool required);
  template <class T>
  T* Component(SceneObject* on, bool required) {
    if (!on) return nullptr;  // the object's own lookup has said so
    T* found = on->GetComponent<T>();
    if (!found && required) NoComponent(*on, typeid(T));
    return found;
  }
  void NoComponent(const SceneObject& on, const std::type_info& type);
  void Report(std::string_view what);

  const Behaviour& owner_;
  size_t missing_ = 0;
};

}  // namespace mikiri
