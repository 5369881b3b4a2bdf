#pragma once
// Below a quality level, a camera draws the objects of one tag with a replacement material.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

class ReplaceShaders : public engine::Behaviour {
  TW_CLASS(ReplaceShaders, engine::Behaviour)
public:
  void start() override;
  // Applies the replacement when the quality level is below maximumQualityLevel.
  void reset();

  engine::Ref<engine::Camera> targetCamera;        // the camera that replaces
  std::shared_ptr<engine::Material> replaceShader;  // the replacement material
  std::string replaceTag;                           // objects of this tag are replaced
  int maximumQualityLevel = -1;                     // replace below this level (-1: never)
  bool resetAtStart = true;                         // apply at start
};
