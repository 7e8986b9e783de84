#pragma once

#include <memory>
#include <type_traits>

#include "platform/SceneObject.h"

namespace mikiri {

// A reference to a scene object or one of its components that reads as empty once the object
// is gone, as game code expects of a destroyed monster: `if (EStatusScript)` is false after
// the monster has been removed, instead of pointing at freed memory.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) {
    if (p) alive_ = ObjectOf(*p).aliveToken();
  }
  Ref& operator=(T* p) { return *this = Ref(p); }

  T* get() const { return alive_ && *alive_ ? p_ : nullptr; }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  static const SceneObject& ObjectOf(const T& p) {
    if constexpr (std::is_base_of_v<SceneObject, T>)
      return p;
    else
      return p.object();
  }
  T* p_ = nullptr;
  std::shared_ptr<const bool> alive_;
};

}  // namespace mikiri
