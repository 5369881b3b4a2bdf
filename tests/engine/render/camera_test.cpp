#include <cmath>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace rendertest {
namespace {

using namespace engine;

void expectNear(Vector3 a, Vector3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

using RenderCamera = RenderTest;

TEST_F(RenderCamera, ConversionsRoundTripForBothProjections) {
  struct Case {
    bool ortho;
    Vector3 cameraPos;
    Vector3 euler;  // camera rotation, degrees
    Rect viewport;
  };
  const Case cases[] = {
      {true, {0, 0, 10}, {0, 0, 0}, {0, 0, 1, 1}},
      {true, {3, -2, 5}, {0, 0, 30}, {0.25f, 0.1f, 0.5f, 0.8f}},
      {false, {0, 0, 10}, {0, 0, 0}, {0, 0, 1, 1}},
      {false, {1, 2, 8}, {10, -20, 5}, {0, 0.5f, 1, 0.5f}},
  };
  const Vector3 points[] = {{0, 0, 0}, {1.5f, -2, 0}, {-3, 4, 2}, {0.2f, 0.3f, -6}};
  Camera* cam = makeCamera("Cam");
  for (const Case& c : cases) {
    std::string what = std::string(c.ortho ? "ortho" : "perspective") + " at " + std::to_string(c.cameraPos.x);
    cam->orthographic = c.ortho;
    cam->fieldOfView = 50;
    cam->rect = c.viewport;
    cam->transform()->setPosition(c.cameraPos);
    cam->transform()->setRotation(Quaternion::euler(c.euler));
    const Rect pixels = cam->pixelRect();
    EXPECT_EQ(cam->aspect(), pixels.width / pixels.height) << what;
    for (Vector3 p : points) {
      Vector3 s = cam->worldToScreenPoint(p);
      Vector3 v = cam->worldToViewportPoint(p);
      // z is the distance in front of the camera along its view.
      EXPECT_NEAR(s.z, Vector3::dot(p - c.cameraPos, cam->viewDirection()), 1e-3f) << what;
      expectNear(cam->screenToWorldPoint(s), p, 2e-3f, what + " screen");
      expectNear(cam->viewportToWorldPoint(v), p, 2e-3f, what + " viewport");
      expectNear(cam->viewportToScreenPoint(v), s, 2e-3f, what + " viewport->screen");
      expectNear(cam->screenToViewportPoint(s), v, 1e-4f, what + " screen->viewport");
      // The ray through the point's screen position passes through the point.
      Ray ray = cam->screenPointToRay(s);
      Vector3 toP = p - ray.origin;
      Vector3 off = toP - ray.direction * Vector3::dot(toP, ray.direction);
      EXPECT_LT(off.magnitude(), 2e-3f) << what + " ray";
    }
  }
}

TEST_F(RenderCamera, KnownPointsLandWhereExpected) {
  Camera* cam = makeCamera("Cam", 5.0f);  // 64 x 96 screen: 10 units high, 6.67 wide
  EXPECT_FLOAT_EQ(cam->aspect(), 64.0f / 96.0f);
  expectNear(cam->worldToScreenPoint({0, 0, 0}), {32, 48, 10}, 1e-3f, "centre");
  expectNear(cam->worldToScreenPoint({0, 5, 0}), {32, 96, 10}, 1e-3f, "top edge");
  expectNear(cam->worldToViewportPoint({-10.0f / 3, -5, 3}), {0, 0, 7}, 1e-3f, "bottom-left corner");
  // Perspective: at the distance where the view is 2 units high, 1 unit up is the top.
  cam->orthographic = false;
  cam->fieldOfView = 90;
  expectNear(cam->worldToViewportPoint({0, 1, 9}), {0.5f, 1.0f, 1.0f}, 1e-4f, "perspective top");
  cam->setAspect(2.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  cam->resetAspect();
  // A render texture decides the pixel size.
  cam->targetTexture = RenderTexture::create(200, 100);
  EXPECT_EQ(cam->pixelWidth(), 200);
  EXPECT_EQ(cam->pixelHeight(), 100);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
}

TEST_F(RenderCamera, MainPrefersTheTaggedEnabledCamera) {
  Camera* a = makeCamera("A");
  Camera* b = makeCamera("B");
  EXPECT_EQ(Camera::main(), a);
  b->gameObject()->setTag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  b->setEnabled(false);
  EXPECT_EQ(Camera::main(), a);
  a->gameObject()->setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderCamera, FrustumPlanesTestBoxes) {
  struct Case {
    bool ortho;
    Bounds box;
    bool visible;
  };
  const Case cases[] = {
      {true, Bounds({0, 0, 0}, {1, 1, 1}), true},
      {true, Bounds({3.5f, 0, 0}, {0.2f, 0.2f, 0.2f}), false},   // right of the view (half width 3.33)
      {true, Bounds({3.4f, 0, 0}, {0.2f, 0.2f, 0.2f}), true},    // straddles the right edge
      {true, Bounds({0, 0, 12}, {1, 1, 1}), false},              // behind the camera
      {true, Bounds({0, 0, -995}, {1, 1, 1}), false},            // beyond the far plane
      {false, Bounds({0, 0, 0}, {1, 1, 1}), true},
      {false, Bounds({0, 9, -10}, {1, 1, 1}), true},             // 20 away the view is 23 high
      {false, Bounds({0, 8, 0}, {1, 1, 1}), false},              // 10 away it is only 11.5 high
  };
  Camera* cam = makeCamera("Cam", 5.0f);
  cam->fieldOfView = 60;
  for (const Case& c : cases) {
    cam->orthographic = c.ortho;
    auto planes = GeometryUtility::calculateFrustumPlanes(*cam);
    EXPECT_EQ(GeometryUtility::testPlanesAABB(planes, c.box), c.visible)
        << (c.ortho ? "ortho " : "perspective ") << c.box.center.x << ", " << c.box.center.y << ", " << c.box.center.z;
  }
  // Planes face inwards: the point in front of the camera is on the positive side of each.
  for (const Plane& p : GeometryUtility::calculateFrustumPlanes(*cam)) EXPECT_GT(p.getDistanceToPoint({0, 0, 0}), 0);
}

}  // namespace
}  // namespace rendertest
