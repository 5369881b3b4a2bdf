#pragma once
// Renders each frame (EngineModule::render): every enabled renderer and render hook submits
// its commands, then for each camera (render-texture cameras first, then by depth) the
// commands of its layers and its camera-space commands are sorted by (sorting layer, order,
// submission), projected into its target's pixels, clipped to its view and batched; the
// screen-space commands follow as a last pass. Render-texture passes are drawn in software
// at once; the frame then goes to the backend.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class Camera;

class RenderModule final : public EngineModule {
public:
  // Draws with the backend (not owned), or with an offscreen backend of its own when null.
  explicit RenderModule(RenderBackend* backend = nullptr);
  ~RenderModule() override;

  void render() override;
  // Builds the frame without drawing it (tests, benchmarks).
  const RenderFrame& buildFrame();

  RenderBackend& backend() { return *_backend; }
  const RenderFrame& lastFrame() const { return _frame; }
  // Writes the last frame shown as a PNG; false with a log line.
  bool saveScreenshot(const std::string& path);

  // The module rendering now (set while one exists), or null.
  static RenderModule* current();

private:
  void buildCameraPass(const Camera& camera);
  void buildScreenPass();

  std::unique_ptr<RenderBackend> _own;
  RenderBackend* _backend;
  RenderQueue _queue;
  RenderFrame _frame;
  std::vector<uint32_t> _order;
};

}  // namespace engine
