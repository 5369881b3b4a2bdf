/*
 * Turns a camera's settings and its transform into matrices, conversions between world, viewport
 * and screen points, and picking rays. Each conversion goes through viewport space, where 0 to 1
 * spans the camera's own pixel rectangle, and carries in z the distance in front of the camera.
 * Size and aspect are worked out on every call from the target texture or the screen, so nothing
 * here needs refreshing after a resize. Enabled cameras also share one list, from which the main
 * camera is picked.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace engine {

// The quoted names are the keys scene files use, so renaming one stops existing files from setting
// that field. The target texture and the aspect override are not registered here.
TW_REGISTER(Camera) {
  r.field("orthographic", &Camera::orthographic);
  r.field("orthographicSize", &Camera::orthographicSize);
  r.field("fieldOfView", &Camera::fieldOfView);
  r.field("nearClipPlane", &Camera::nearClipPlane);
  r.field("farClipPlane", &Camera::farClipPlane);
  r.field("backgroundColor", &Camera::backgroundColor);
  r.field("clearFlags", &Camera::clearFlags);
  r.field("cullingMask", &Camera::cullingMask);
  r.field("depth", &Camera::depth);
  r.field("rect", &Camera::rect);
  r.field("renderingPath", &Camera::renderingPath);
  r.field("lightRenderMode", &Camera::lightRenderMode);
  r.field("vertexLitTint", &Camera::vertexLitTint);
}

namespace {
// Holds plain pointers in the order of enabling and owns none, so a camera has to leave through
// onDisable before it is destroyed.
std::vector<Camera*>& enabledList() {
  static std::vector<Camera*> list;
  return list;
}
// Distances this close to the camera plane divide as if slightly in front.
float safeDepth(float d) { return std::abs(d) < 1e-6f ? (d < 0 ? -1e-6f : 1e-6f) : d; }
}  // namespace

void Camera::onEnable() { enabledList().push_back(this); }
void Camera::onDisable() { std::erase(enabledList(), this); }

// This is the live list, not a copy: enabling or disabling a camera while looping over it
// invalidates the iterators.
const std::vector<Camera*>& Camera::allCameras() { return enabledList(); }

Camera* Camera::main() {
  // A tagged camera wins even over untagged ones enabled earlier, hence two passes.
  for (Camera* c : enabledList())
    if (c->isActiveAndEnabled() && c->compareTag("MainCamera")) return c;
  for (Camera* c : enabledList())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Camera::setReplacementShader(std::shared_ptr<Material> material, std::string tag) {
  _replacement = std::move(material);
  _replacementTag = std::move(tag);
}

void Camera::resetReplacementShader() {
  _replacement.reset();
  _replacementTag.clear();
}

bool Camera::vertexLit() const {
  return renderingPath == RenderingPath::VertexLit || lightRenderMode == LightRenderMode::ForceVertex;
}

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

// Clamps the edges rather than the size, so a part outside the target is cut off, not shifted: x
// 0.5 with width 0.75 on 800 pixels gives 400 to 800. A negative size collapses to zero.
Rect Camera::pixelRect() const {
  float w = float(targetWidth()), h = float(targetHeight());
  float x0 = Mathf::clamp01(rect.x), y0 = Mathf::clamp01(rect.y);
  float x1 = Mathf::clamp01(rect.x + rect.width), y1 = Mathf::clamp01(rect.y + rect.height);
  return Rect::minMaxRect(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}

int Camera::pixelWidth() const { return int(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return int(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  // Zero or less means no override.
  if (_aspect > 0) return _aspect;
  // The whole target, as nearly every camera has: the pixel rectangle's quotient without the
  // clamping, which leaves these values as they are.
  if (rect.x == 0 && rect.y == 0 && rect.width == 1 && rect.height == 1) {
    float w = float(targetWidth()), h = float(targetHeight());
    return h > 0 ? w / h : 1.0f;
  }
  Rect p = pixelRect();
  return p.height > 0 ? p.width / p.height : 1.0f;
}

// Uses scale one instead of the object's own, so scaling the object does not distort the view and
// the matrix agrees with worldToViewportPoint.
Matrix4x4 Camera::cameraToWorldMatrix() const {
  Transform* t = transform();
  return Matrix4x4::trs(t->position(), t->rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const { return cameraToWorldMatrix().inverse(); }

Matrix4x4 Camera::projectionMatrix() const {
  float a = aspect();
  // orthographicSize is half the visible height: size 5 at aspect 2 shows 20 by 10 units.
  if (orthographic)
    return Matrix4x4::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                            nearClipPlane, farClipPlane);
  return Matrix4x4::perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::viewDirection() const { return transform()->rotation() * Vector3::back(); }

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
  Transform* t = transform();
  Vector3 c = Quaternion::inverse(t->rotation()) * (world - t->position());
  // The camera looks along its negative z axis, so points in front get a positive distance.
  float dist = -c.z;
  // Half the view's height at that distance. With a 90 degree field of view and distance 10 it is
  // 10, so a point 5 units up lands at 5 / 10 * 0.5 + 0.5 = 0.75.
  float halfH = orthographic ? orthographicSize : safeDepth(dist) * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float halfW = halfH * aspect();
  return {c.x / halfW * 0.5f + 0.5f, c.y / halfH * 0.5f + 0.5f, dist};
}

// Inverse of worldToViewportPoint; in perspective, z = 0 gives the camera's position whatever x
// and y are.
Vector3 Camera::viewportToWorldPoint(Vector3 v) const {
  float dist = v.z;
  float halfH = orthographic ? orthographicSize : dist * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float halfW = halfH * aspect();
  Vector3 c((v.x * 2 - 1) * halfW, (v.y * 2 - 1) * halfH, -dist);
  Transform* t = transform();
  return t->position() + t->rotation() * c;
}

Vector3 Camera::screenToViewportPoint(Vector3 s) const {
  Rect p = pixelRect();
  // An empty rectangle yields 0 instead of dividing by zero.
  return {p.width > 0 ? (s.x - p.x) / p.width : 0.0f, p.height > 0 ? (s.y - p.y) / p.height : 0.0f, s.z};
}

Vector3 Camera::viewportToScreenPoint(Vector3 v) const {
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }
Vector3 Camera::screenToWorldPoint(Vector3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Ray Camera::viewportPointToRay(Vector3 viewport) const {
  // Rays start on the near plane. In perspective the direction is the offset from the camera to
  // that start, so nearClipPlane must be above zero to give one.
  Vector3 origin = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return Ray(origin, viewDirection());
  return Ray(origin, origin - transform()->position());
}

Ray Camera::screenPointToRay(Vector3 screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

}  // namespace engine
