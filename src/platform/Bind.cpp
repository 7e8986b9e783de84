/*
 * Looks up objects and components for one behaviour and logs each required one that is missing
 * under that behaviour's class name and path. A failed lookup returns null whether required or
 * not; only a required one reaches Report, where the count rises.
 */
#include "platform/Bind.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/Game.h"

namespace mikiri {

Bind::Bind(const Behaviour& owner) : owner_(owner) {}

std::string Bind::ClassName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it must go back through free.
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // Falls back to the raw type name if demangling fails.
  std::string name = status == 0 && readable ? readable.get() : type.name();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Bind::Report(std::string_view what) {
  ++missing_;
  owner_.game().log().Error("{} on {}: {}", ClassName(typeid(owner_)), owner_.object().Path(),
                            what);
}

SceneObject* Bind::ByTag(std::string_view tag, bool required) {
  SceneObject* found = owner_.game().FindWithTag(tag);
  if (!found && required) Report(fmt::format("no active object tagged {}", tag));
  return found;
}

SceneObject* Bind::At(SceneObject* from, std::string_view path, bool required) {
  if (!from) {
    if (required) Report(fmt::format("no object at .../{}: the object above it is missing", path));
    return nullptr;
  }
  SceneObject* found = from->Find(path);
  if (!found && required) Report(fmt::format("no object at {}/{}", from->Path(), path));
  return found;
}

void Bind::NoComponent(const SceneObject& on, const std::type_info& type) {
  Report(fmt::format("{} has no {}", on.Path(), ClassName(type)));
}

}  // namespace mikiri
