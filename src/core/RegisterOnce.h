#pragma once
// Registers a component type with the scene loader unless a type of that name is registered already (its
// own library may register it too).
#include "engine/ui/ComponentRegistry.h"

namespace core {

template <class T>
void RegisterOnce(const char* name) {
  auto& registry = engine::ComponentRegistry::Get();
  if (!registry.Find(name)) registry.Register<T>(name);
}

}  // namespace core
