/*
 * Sets a replacement material on a camera when the quality level is low enough, at start or when a
 * scene calls reset.
 */
#include "ui/ReplaceShaders.h"

#include "engine/reflect/Registry.h"
#include "engine/render/QualitySettings.h"

using namespace engine;

TW_REGISTER(ReplaceShaders) {
  r.field("targetCamera", &ReplaceShaders::targetCamera);
  r.field("replaceShader", &ReplaceShaders::replaceShader);
  r.field("replaceTag", &ReplaceShaders::replaceTag);
  r.field("maximumQualityLevel", &ReplaceShaders::maximumQualityLevel);
  r.field("resetAtStart", &ReplaceShaders::resetAtStart);
  r.method("reset", &ReplaceShaders::reset);
}

void ReplaceShaders::start() {
  if (resetAtStart) reset();
}

void ReplaceShaders::reset() {
  Camera* camera = targetCamera.get();
  // With a maximum of 2, level 1 replaces and level 2 returns here, leaving the camera as it is.
  if (!camera || QualitySettings::getQualityLevel() >= maximumQualityLevel) return;
  camera->setReplacementShader(replaceShader, replaceTag);
}
