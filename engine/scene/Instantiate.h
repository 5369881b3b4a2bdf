#pragma once
// Copies of object trees: of a live object, or of a template file under the content
// folder's "templates/". Handles inside the copied tree point to the copies; handles to
// objects outside it stay as they were. The copy wakes (awake, onEnable) before the call
// returns. Without an engine they make nothing: null, with an error log.
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// At the original's world pose at the top of the active scene, or under `parent` keeping the original's local values.
GameObject* instantiate(GameObject* original, GameObject* parent = nullptr);
// At a world position and rotation, optionally under a parent.
GameObject* instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, GameObject* parent = nullptr);

// The same for the template "templates/<name>.json"; null (with an error log) when it is missing or bad.
GameObject* instantiateTemplate(std::string_view name, GameObject* parent = nullptr);
GameObject* instantiateTemplate(std::string_view name, const Vector3& position, const Quaternion& rotation,
                                GameObject* parent = nullptr);

}  // namespace engine
