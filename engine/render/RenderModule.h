#pragma once
// Renders each frame (EngineModule::render): every enabled renderer and render hook submits
// its commands, then for each camera (render-texture cameras first, then by depth) the
// commands of its layers and its camera-space commands are sorted by (sorting layer, order,
// submission), projected into its target's pixels, clipped to its view and batched; the
// screen-space commands follow as a last pass. Render-texture passes are drawn in software
// at once; the frame then goes to the backend. A renderer whose bounds lie outside a camera's
// view is left out of that camera's pass (and not asked to submit when no camera sees it).
//
// Frames nobody will see are not built: a backend that shows every frame (a window, an eager
// offscreen one) gets every frame; a backend that draws only when read (headless runs) gets
// the frames asked for (setDrawEveryFrame, requestFrame) and those read back (readScreen).
// Cameras with a render texture draw into it every frame all the same, since its pixels are
// readable. Nothing the frame builds feeds the simulation, so skipping a frame changes nothing
// but the pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

  // Builds and shows every frame, also on a backend that draws only when read.
  void setDrawEveryFrame(bool on) { _drawEveryFrame = on; }
  // Builds and shows the frame of that number (Time::frameCount) too.
  void requestFrame(int64_t frame);
  // Whether the frame now rendering (or the next one) is built for the screen.
  bool drawsFrame() const;
  // Frames rendered and frames built for the screen since the module was made.
  int64_t renderedFrames() const { return _rendered; }
  int64_t drawnFrames() const { return _drawn; }

  RenderBackend& backend() { return *_backend; }
  const RenderFrame& lastFrame() const { return _frame; }
  // The screen as shown; when the last frame rendered was not built, it is built and shown
  // now from the scene as it is. Null before any frame.
  std::shared_ptr<Texture> readScreen();
  // Writes the screen (as readScreen) as a PNG; false with a log line.
  bool saveScreenshot(const std::string& path);

  // The module rendering now (set while one exists), or null.
  static RenderModule* current();

private:
  // One camera of the frame with its view, for culling and projection.
  struct View {
    Camera* camera = nullptr;
    Matrix4x4 viewProjection;
  };
  // Submits what the cameras in `_views` may see and builds their passes into `frame`; the
  // screen pass too when `screen`.
  void build(RenderFrame& frame, bool screen);
  void collectViews(bool screen);
  void submitVisible();
  void buildCameraPass(RenderFrame& frame, const View& view);
  void buildScreenPass(RenderFrame& frame);

  std::unique_ptr<RenderBackend> _own;
  RenderBackend* _backend;
  RenderQueue _queue;
  RenderFrame _frame;
  RenderFrame _textureFrame;  // render-texture passes of frames not built for the screen
  std::vector<uint32_t> _order;
  std::vector<View> _views;
  std::vector<int64_t> _requested;  // frame numbers to build, ascending
  bool _drawEveryFrame = false;
  bool _stale = false;              // the last frame rendered was not built for the screen
  int64_t _rendered = 0;
  int64_t _drawn = 0;
};

}  // namespace engine
