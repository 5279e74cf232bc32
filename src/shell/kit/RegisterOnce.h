#pragma once
// Registers a component type with the scene loader unless a type of that name is there already.
#include "engine/ui/ComponentRegistry.h"

namespace vask::ui {

template <class T>
void RegisterOnce(const char* name) {
  auto& registry = engine::ComponentRegistry::Get();
  if (!registry.Find(name)) registry.Register<T>(name);
}

}  // namespace vask::ui
