/*
 * Makes scene objects from templates and fills them from JSON. The template is either named inside
 * the JSON, and then looked up in the pool or the packaged templates, or handed in by the caller.
 * Arrays run through one shared loop that calls the matching single-object method per element, and
 * both of those end in transferParameters. A creation that fails gives null and skips the
 * callback, but the loop goes on.
 */
#include "framework/data/JSONInstantiate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/ObjectPooler.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

namespace {

// Walks the array in creation order and hands each element to `make`.
void eachElement(const JSONNode& array, bool inverseOrder, const std::function<GameObject*(const JSONNode&)>& make,
                 const JSONInstantiate::Callback& callback) {
  if (!array.isArray()) return;
  const size_t count = array.size();
  for (size_t k = 0; k < count; ++k) {
    // With three elements and inverseOrder, step k = 0 reads index 2, yet the callback still gets
    // 0. The count was taken before the loop, so elements a callback appends are not visited.
    JSONNode element = array.at(inverseOrder ? count - 1 - k : k);
    // A failed element still uses up its step.
    if (GameObject* made = make(element))
      if (callback) callback(made, int(k));
  }
}

}  // namespace

GameObject* JSONInstantiate::instantiateSingle(const JSONNode& json, std::string_view templateKey, bool fromPool) {
  // JSON that is not an object gives an empty node here and so fails the same check as a missing
  // key.
  JSONNode key = json.isObject() ? json.get(templateKey) : JSONNode();
  if (!key) {
    Log::error(cat("JSONInstantiate: Object does not contain TemplateKey: ", templateKey));
    return nullptr;
  }
  // A key that is not a string is looked up by its JSON text, so the number 12 asks for the
  // template "12".
  std::string name = key.isString() ? key.stringValue() : key.toJSON();
  GameObject* made = nullptr;
  if (fromPool) {
    made = ObjectPooler::getObject(name);
    if (!made) Log::error(cat("JSONInstantiate: Could not find Template from pool: ", name));
  } else {
    made = instantiateTemplate(name);
    if (!made) Log::error(cat("JSONInstantiate: Could not find Template from Resources: ", name));
  }
  // The whole node is transferred, not a part of it, so the components also see the template key.
  if (made) transferParameters(json, made);
  return made;
}

GameObject* JSONInstantiate::instantiateSingle(const JSONNode& json, GameObject* templateObject) {
  // Both an empty node and a JSON null are refused, without a log entry.
  if (!json || json.isNull() || !templateObject) return nullptr;
  GameObject* made = instantiate(templateObject);
  if (made) transferParameters(json, made);
  return made;
}

void JSONInstantiate::instantiateArray(const JSONNode& array, std::string_view templateKey, const Callback& callback,
                                       bool inverseOrder) {
  std::string key(templateKey);
  eachElement(array, inverseOrder, [&](const JSONNode& e) { return instantiateSingle(e, key, false); }, callback);
}

void JSONInstantiate::instantiateArray(const JSONNode& array, GameObject* templateObject, const Callback& callback,
                                       bool inverseOrder) {
  eachElement(array, inverseOrder, [&](const JSONNode& e) { return instantiateSingle(e, templateObject); }, callback);
}

void JSONInstantiate::transferParameters(const JSONNode& json, GameObject* object) {
  if (!object) return;
  // A snapshot: a transfer-complete hook may add components.
  std::vector<Ref<Component>> components;
  for (auto& c : object->components()) components.emplace_back(c.get());
  // A component that is gone by its turn reads as null and is skipped; one added meanwhile is not
  // in the snapshot and gets no data.
  for (auto& ref : components)
    if (Component* c = ref.get())
      if (isTransferrableClass(c->type())) JSONTransfer::JSONToObject(json, c);
}

bool JSONInstantiate::isTransferrableClass(const TypeInfo& type) { return JSONTransferrable::isMarked(type); }
