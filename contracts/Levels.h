#pragma once
// The loaded level and the levels' progress, as the layers below the gameplay see them.
#include <optional>
#include <string_view>

namespace engine {
class Camera;
class Transform;
}  // namespace engine
class JSONParamizerStatic;

namespace contracts {

class Levels {
public:
  virtual ~Levels() = default;
  // The loaded level's game camera and goal line; null without a level.
  virtual engine::Camera* levelCamera() const = 0;
  virtual engine::Transform* goalLine() const = 0;
  // The data of the active level's catalog item; null without an active level.
  virtual const JSONParamizerStatic* activeLevelData() const = 0;
  // The stars of every level summed; none without a level manager.
  virtual std::optional<int> totalStars() const = 0;
  // Whether the level whose item has this id is passed; false when no level has it.
  virtual bool itemLevelPassed(std::string_view itemId) const = 0;
  // Unloads the loaded level's scene (before the boot scene loads again); nothing without one.
  virtual void unloadLevel() {}
};

}  // namespace contracts
