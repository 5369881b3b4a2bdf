#pragma once
// A view of the scene drawn to the screen or into a render texture. Like a GL camera it
// looks down its local -z with +y up, so with no rotation a camera at z = +10 sees the x-y
// plane with x to the right. Cameras draw in ascending depth (render-texture cameras first);
// each draws the world commands of the layers in its culling mask.
//
// Points: screen points are pixels from the bottom-left of the screen; viewport points are
// 0..1 over the camera's rectangle; the z of both is the distance in front of the camera
// (world units along its view direction).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Ray.h"

namespace engine {

class Material;
class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
// The lighting path the camera stands in for: vertex-lit draws with `vertexLitTint`.
enum class RenderingPath { UsePlayerSettings, VertexLit, Forward };
// How lights seen by the camera are computed: per vertex draws with `vertexLitTint`.
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class Camera : public Behaviour {
  TW_CLASS(Camera, Behaviour)
public:
  bool orthographic = true;                 // parallel projection (else perspective)
  float orthographicSize = 5.0f;            // half the view height, world units
  float fieldOfView = 60.0f;                // vertical, degrees (perspective)
  float nearClipPlane = 0.3f;               // nearest drawn distance
  float farClipPlane = 1000.0f;             // farthest drawn distance
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // clear colour
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;  // Skybox clears like SolidColor
  uint32_t cullingMask = Layers::everything;  // object layers drawn
  float depth = 0.0f;                       // draw order among cameras, lower first
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};        // viewport, fractions of the target
  std::shared_ptr<RenderTexture> targetTexture;  // draws into it instead of the screen
  RenderingPath renderingPath = RenderingPath::UsePlayerSettings;  // VertexLit tints
  LightRenderMode lightRenderMode = LightRenderMode::Auto;          // ForceVertex tints
  Color vertexLitTint{0.85f, 0.85f, 0.85f, 1.0f};  // multiplies every colour in vertex-lit drawing

  // Replacement: objects whose tag matches (any object for an empty tag) draw with the
  // material's colour as a tint and its main texture, when it has one, instead of their own.
  void setReplacementShader(std::shared_ptr<Material> material, std::string tag);
  void resetReplacementShader();
  const std::shared_ptr<Material>& replacementMaterial() const { return _replacement; }
  const std::string& replacementTag() const { return _replacementTag; }
  // Whether the vertex-lit tint applies.
  bool vertexLit() const;

  // Width over height: the pixel rectangle's unless set.
  float aspect() const;
  void setAspect(float aspect) { _aspect = aspect; }
  void resetAspect() { _aspect = 0.0f; }
  // The camera's pixel rectangle in its target (screen or texture), and its size.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Size of the target: the render texture's or the screen's.
  int targetWidth() const;
  int targetHeight() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;
  // The unit direction it looks at (world).
  Vector3 viewDirection() const;

  Vector3 worldToScreenPoint(Vector3 world) const;
  Vector3 screenToWorldPoint(Vector3 screen) const;
  Vector3 worldToViewportPoint(Vector3 world) const;
  Vector3 viewportToWorldPoint(Vector3 viewport) const;
  Vector3 screenToViewportPoint(Vector3 screen) const;
  Vector3 viewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the screen point.
  Ray screenPointToRay(Vector3 screen) const;
  Ray viewportPointToRay(Vector3 viewport) const;

  // The first enabled camera tagged "MainCamera", else the first enabled one; null if none.
  static Camera* main();
  // Enabled cameras, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  void onEnable() override;
  void onDisable() override;

private:
  float _aspect = 0.0f;
  std::shared_ptr<Material> _replacement;
  std::string _replacementTag;
};

}  // namespace engine
