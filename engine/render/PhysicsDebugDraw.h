#pragma once
// Draws the 2D physics world's outlines (shapes, joints, contacts) over the scene, for
// inspection. While an instance is enabled, every camera that sees the chosen layer shows them.
namespace engine {

class PhysicsDebugDraw {
public:
  explicit PhysicsDebugDraw(int layer = 0, float lineWidth = 0.03f);
  ~PhysicsDebugDraw();
  PhysicsDebugDraw(const PhysicsDebugDraw&) = delete;
  PhysicsDebugDraw& operator=(const PhysicsDebugDraw&) = delete;

  void setEnabled(bool on) { _enabled = on; }
  bool enabled() const { return _enabled; }

private:
  int _hook;
  int _layer;
  float _width;
  bool _enabled = true;
};

}  // namespace engine
