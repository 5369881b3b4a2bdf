#pragma once
// Downcasts for the engine's walks over every component. dynamic_cast across the shared
// library compares type names; these go through the registry's type chain, answered once per
// class.
#include <cstdint>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace detail {
// A class's answer to one question, found once: a small direct-mapped table answers the
// classes asked last without hashing, the map behind it keeps every class met.
template <class Answer, class Find>
Answer perClass(const TypeInfo* type, Find&& find) {
  struct Slot {
    const TypeInfo* type = nullptr;
    Answer answer{};
  };
  static Slot slots[64];
  static std::unordered_map<const TypeInfo*, Answer> answers;
  Slot& slot = slots[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
  if (slot.type == type) return slot.answer;
  auto it = answers.find(type);
  if (it == answers.end()) it = answers.emplace(type, find()).first;
  slot = {type, it->second};
  return slot.answer;
}
}  // namespace detail

// The component as a registered class T, or null.
template <class T>
T* classCast(Component* c) {
  if (!c) return nullptr;
  const TypeInfo* t = &c->type();
  bool is = detail::perClass<bool>(t, [t] { return t->isA(T::staticType()); });
  return is ? static_cast<T*>(c) : nullptr;
}

// The object's first component that is a registered class T, or null: getComponent without
// its dynamic_cast, for the lookups every frame makes.
template <class T>
T* classComponent(const GameObject* o) {
  if (!o) return nullptr;
  for (auto& c : o->components())
    if (T* t = classCast<T>(c.get())) return t;
  return nullptr;
}

}  // namespace engine
