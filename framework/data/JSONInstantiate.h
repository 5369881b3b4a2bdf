#pragma once
// Scene objects made from templates named in JSON, with the JSON transferred into their
// components whose class carries the transfer mark.
#include <functional>
#include <string_view>

#include "engine/json/JSON.h"

namespace engine {
class GameObject;
class TypeInfo;
}  // namespace engine

class JSONInstantiate {
public:
  // Gets each object made and its creation step (0, 1, ...; not the element's place).
  using Callback = std::function<void(engine::GameObject*, int)>;

  // A copy of the template named under templateKey: from the object pool (a pool id
  // "item@pool") or from the packaged templates; null (logged) when there is none.
  static engine::GameObject* instantiateSingle(const engine::JSONNode& json, std::string_view templateKey, bool fromPool);
  // A copy of the given template filled from the JSON; null for no JSON or no template.
  static engine::GameObject* instantiateSingle(const engine::JSONNode& json, engine::GameObject* templateObject);
  // One object per element, from the packaged templates (never the pool); with inverseOrder
  // the last element is made first.
  static void instantiateArray(const engine::JSONNode& array, std::string_view templateKey, const Callback& callback,
                               bool inverseOrder);
  static void instantiateArray(const engine::JSONNode& array, engine::GameObject* templateObject, const Callback& callback,
                               bool inverseOrder);
  // The JSON into every marked component of the object, in component order.
  static void transferParameters(const engine::JSONNode& json, engine::GameObject* object);
  static bool isTransferrableClass(const engine::TypeInfo& type);
};
