#pragma once
// Particles over the interface: screen canvases draw after every camera, so a particle system
// of the world never shows in front of a dialog. This graphic draws the particles of a system
// whose own component is off (no camera draws it, the engine does not step it) in its
// rectangle, one quad each, and steps the system on the game's clock while it is shown.
// Positions are the system's local ones, from the graphic's pivot, `unitSize` canvas units a unit.
// A system may come from a template made the first time the graphic is enabled: one made with
// its scene would draw a seed from the shared random numbers at load, and so shift every
// seeded session.
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

class UIParticles : public engine::Graphic {
  TW_CLASS(UIParticles, engine::Graphic)
public:
  engine::Ref<engine::ParticleSystem> particles;
  // The template ("templates/<name>.json") that makes the system when none is set.
  std::string particlesTemplate;
  // Each enabling starts the system afresh.
  bool playOnEnable = true;
  // The picture of one particle; none draws plain squares.
  std::shared_ptr<engine::Sprite> sprite;
  // Canvas units per unit of the system.
  float unitSize = 100;

  UIParticles() { raycastTarget = false; }
  std::shared_ptr<engine::Texture> mainTexture() const override;
  void onPopulateMesh(engine::VertexHelper& vh) override;
  void onEnable() override;
  void update() override;
};
