#pragma once
// The path of an object from its root down, for error messages: "Root » Level » Goal".
#include <functional>
#include <string>

namespace engine {
class Transform;
}

class PrintHierarchy {
public:
  // Each object's name (or textOf's text) from the root down, joined with " » ".
  static std::string ForTransform(const engine::Transform* t,
                                  const std::function<std::string(const engine::Transform*)>& textOf = nullptr);
};
