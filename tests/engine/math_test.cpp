/*
 * Checks the math types against tables of inputs and expected results, with most of the weight on
 * edge cases: wraparound, zero vectors, gimbal lock, mirrored scales and singular matrices. near3,
 * sameRotation and nearMatrix compare within a tolerance and report both values or the difference;
 * plain EXPECT_EQ is kept for results that must be exact. The tables also pin down the
 * conventions: positive angles turn counterclockwise, products apply their right-hand factor
 * first, and the projections look along negative z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"

using namespace engine;

namespace {

::testing::AssertionResult near3(Vector3 a, Vector3 b, float eps = 1e-4f) {
  if (Vector3::approximately(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

::testing::AssertionResult sameRotation(Quaternion a, Quaternion b, float maxDegrees = 0.005f) {
  // Compares the angle between the rotations and not their components, because q and -q are the
  // same rotation with opposite signs.
  float d = Quaternion::angle(a, b);
  if (d <= maxDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << d << " degrees";
}

::testing::AssertionResult nearMatrix(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f) {
  // The tolerance is absolute, so it suits matrices whose elements are of moderate size. The first
  // element that differs is named by its index in m.
  for (int i = 0; i < 16; ++i)
    if (std::abs(a.m[i] - b.m[i]) > eps) return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
  return ::testing::AssertionSuccess();
}

}  // namespace

// ---- Mathf ----

TEST(Mathf, RoundToIntSendsHalvesToEven) {
  // Ties go to the even neighbour: 1.5 and 2.5 both give 2. 0.49999997f is the float just below
  // 0.5, and adding 0.5 to it would round up to 1, so adding a half and flooring gives a wrong
  // answer there. It also fails for 10000001, where floats have no room left for the half.
  struct Case {
    float in;
    int out;
  } cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {-0.5f, 0},  {-1.5f, -2}, {-2.5f, -2},
               {0.49999997f, 0}, {2.5000002f, 3}, {-2.7f, -3}, {3.0f, 3}, {1e7f + 1.0f, 10000001}};
  for (const Case& c : cases) EXPECT_EQ(Mathf::roundToInt(c.in), c.out) << c.in;
  // The same input goes down to -1 and up to 0, unlike a cast, which cuts towards zero.
  EXPECT_EQ(Mathf::floorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::ceilToInt(-0.5f), 0);
}

TEST(Mathf, RepeatAndAnglesWrapAcross360) {
  // The result lies in [0, length), so -10 gives 350 and 360 gives 0. For -1e-7f, adding 360
  // rounds to 360 itself, which is outside that range; the strict check below is there for this
  // case.
  struct Case {
    float t, length, out;
  } repeats[] = {{370, 360, 10}, {-10, 360, 350}, {360, 360, 0}, {-360, 360, 0}, {-1e-7f, 360, 0}, {7.5f, 2.5f, 0}};
  for (const Case& c : repeats) {
    float r = Mathf::repeat(c.t, c.length);
    EXPECT_NEAR(r, c.out, 1e-4f) << c.t;
    EXPECT_LT(r, c.length);
  }
  // The difference is taken the short way round and lies in (-180, 180], so a half turn comes out
  // as +180 in either direction.
  struct Angles {
    float from, to, delta;
  } deltas[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180}, {720, 45, 45}, {-90, 90, 180}, {1080, 1079, -1}};
  for (const Angles& c : deltas) EXPECT_NEAR(Mathf::deltaAngle(c.from, c.to), c.delta, 1e-3f) << c.from << " -> " << c.to;

  // 350 plus half of the 20 degree difference is 360; the result is not wrapped back to 0.
  EXPECT_NEAR(Mathf::lerpAngle(350, 10, 0.5f), 360, 1e-3f);
  EXPECT_NEAR(Mathf::moveTowardsAngle(350, 10, 5), 355, 1e-3f);
  // The step of 30 is more than the 20 degrees left, so the target comes back exactly as given.
  EXPECT_NEAR(Mathf::moveTowardsAngle(350, 10, 30), 10, 1e-3f);
  // The value goes up to 2 and back down in a period of 4, so 3.5 is on the way back at 4 - 3.5.
  // Below zero the wave continues, and -0.5 falls at the same point.
  EXPECT_NEAR(Mathf::pingPong(3.5f, 2), 0.5f, 1e-5f);
  EXPECT_NEAR(Mathf::pingPong(-0.5f, 2), 0.5f, 1e-5f);
}

TEST(Mathf, InterpolationEdges) {
  EXPECT_EQ(Mathf::lerp(2, 4, 1.5f), 4);
  EXPECT_EQ(Mathf::lerpUnclamped(2, 4, 1.5f), 5);
  EXPECT_EQ(Mathf::inverseLerp(2, 4, 3), 0.5f);
  // An empty range gives 0 instead of a division by zero. In the reversed range below, (5 - 4) /
  // (2 - 4) is -0.5, which is clamped to 0.
  EXPECT_EQ(Mathf::inverseLerp(2, 2, 3), 0);
  EXPECT_EQ(Mathf::inverseLerp(4, 2, 5), 0);
  EXPECT_EQ(Mathf::moveTowards(0, 10, 3), 3);
  EXPECT_EQ(Mathf::moveTowards(0, -2, 3), -2);
  // Zero counts as positive, so the sign is not 0 for any value tested here.
  EXPECT_EQ(Mathf::sign(0.0f), 1);
  EXPECT_EQ(Mathf::sign(-0.1f), -1);
  EXPECT_EQ(Mathf::smoothStep(10, 20, 0.5f), 15);
  // 3t² - 2t³ at t = 0.25 is 0.1875 - 0.03125.
  EXPECT_NEAR(Mathf::smoothStep(0, 1, 0.25f), 0.15625f, 1e-6f);
  EXPECT_EQ(Mathf::smoothStep(10, 20, 2), 20);
  EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::approximately(1.0f, 1.001f));
  EXPECT_TRUE(Mathf::approximately(0.0f, 0.0f));
}

TEST(Mathf, SmoothDampConvergesWithoutOvershootAndRespectsMaxSpeed) {
  const float dt = 1.0f / 60.0f;
  float pos = 0, vel = 0;
  for (int i = 0; i < 600; ++i) {
    // vel is passed by reference and carries the motion from one call to the next, so it must be
    // kept between frames and cleared before an unrelated motion.
    pos = Mathf::smoothDamp(pos, 10, vel, 0.3f, Mathf::Infinity, dt);
    ASSERT_LE(pos, 10.0f);
  }
  EXPECT_NEAR(pos, 10, 1e-3f);
  EXPECT_NEAR(vel, 0, 1e-2f);

  pos = 0, vel = 0;
  const float maxSpeed = 2;
  float fastest = 0;
  // At speed 2 the distance of 100 takes about 3000 steps; the count of 6000 ends the loop if the
  // value gets stuck.
  for (int i = 0; i < 6000 && pos < 100; ++i) {
    float next = Mathf::smoothDamp(pos, 100, vel, 0.5f, maxSpeed, dt);
    // Measured from the distance really covered, not from the reported velocity.
    fastest = std::max(fastest, (next - pos) / dt);
    pos = next;
  }
  EXPECT_LE(fastest, maxSpeed * 1.01f);
  EXPECT_GT(fastest, maxSpeed * 0.9f);  // the cap, not the spring, is what limited it

  // A step that would overshoot lands on the target and stops there.
  vel = 100;
  // At this speed a step of 0.1 s would run far past 1. Clearing the velocity keeps the next call
  // from moving on.
  EXPECT_EQ(Mathf::smoothDamp(0, 1, vel, 0.3f, Mathf::Infinity, 0.1f), 1);
  EXPECT_EQ(vel, 0);
  // A zero time step leaves the position where it was.
  float still = Mathf::smoothDamp(3, 10, vel, 0.3f, maxSpeed, 0);
  EXPECT_EQ(still, 3);
}

TEST(Mathf, PowersOfTwoAndGamma) {
  // Zero and negative input give 0, and exact powers stay as they are. 1 << 30 is the largest
  // power of two an int holds, so nothing above it could be rounded up.
  struct Case {
    int in, next;
    bool isPow;
  } cases[] = {{0, 0, false}, {1, 1, true}, {2, 2, true}, {3, 4, false}, {5, 8, false},
               {1024, 1024, true}, {1025, 2048, false}, {-4, 0, false}, {1 << 30, 1 << 30, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::nextPowerOfTwo(c.in), c.next) << c.in;
    EXPECT_EQ(Mathf::isPowerOfTwo(c.in), c.isPow) << c.in;
  }
  EXPECT_NEAR(Mathf::gammaToLinear(0.5f), 0.214041f, 1e-5f);
  EXPECT_NEAR(Mathf::linearToGamma(0.214041f), 0.5f, 1e-5f);
  // The sRGB curve is a straight line up to 0.04045 and a power above it. These values take both
  // branches and the point where they meet.
  for (float v : {0.0f, 0.01f, 0.04045f, 0.3f, 1.0f}) EXPECT_NEAR(Mathf::linearToGamma(Mathf::gammaToLinear(v)), v, 1e-5f);
}

// ---- Vectors ----

TEST(Vector, SignedAngleIsCounterClockwisePositive) {
  // Length plays no part: (3,0) against (-1,0.0001) is a half turn less about 0.00573 degrees. A
  // zero vector has no direction and gives 0.
  struct Case {
    Vector2 from, to;
    float degrees;
  } cases[] = {{Vector2::right(), Vector2::up(), 90},    {Vector2::up(), Vector2::right(), -90},
               {Vector2::right(), {1, -1}, -45},        {Vector2::left(), Vector2::down(), 90},
               {{3, 0}, {-1, 0.0001f}, 179.99427f},     {{1, 0}, {0, 0}, 0},
               {Vector2::right(), Vector2::right(), 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Vector2::signedAngle(c.from, c.to), c.degrees, 1e-3f) << c.from.x << "," << c.from.y;
    EXPECT_NEAR(Vector2::angle(c.from, c.to), std::abs(c.degrees), 1e-3f);
  }
  // perpendicular turns by a quarter counterclockwise, so (2,5) becomes (-5,2).
  Vector2 v{2, 5};
  EXPECT_NEAR(Vector2::signedAngle(v, Vector2::perpendicular(v)), 90, 1e-4f);
  // In 3D the sign depends on the axis the turn is viewed around; the opposite axis gives the
  // opposite sign.
  EXPECT_NEAR(Vector3::signedAngle(Vector3::right(), Vector3::up(), Vector3::forward()), 90, 1e-4f);
  EXPECT_NEAR(Vector3::signedAngle(Vector3::right(), Vector3::up(), Vector3::back()), -90, 1e-4f);
  // Tiny angles survive (acos-based code rounds them to 0).
  EXPECT_NEAR(Vector2::angle({1, 0}, {1, 1e-4f}), 0.0057296f, 1e-6f);
}

TEST(Vector, LengthOperations) {
  EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
  // A length of 1e-7 counts as zero, so near-zero input gives the zero vector and not a direction
  // made of rounding noise.
  EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
  EXPECT_TRUE(near3(Vector3(0, 3, 4).normalized(), {0, 0.6f, 0.8f}, 1e-6f));
  // The length is 5, so a limit of 2.5 halves the vector; a limit of 6 returns it unchanged, bit
  // for bit.
  EXPECT_TRUE(near3(Vector3::clampMagnitude({0, 3, 4}, 2.5f), {0, 1.5f, 2}, 1e-6f));
  EXPECT_EQ(Vector3::clampMagnitude({0, 3, 4}, 6), Vector3(0, 3, 4));
  // The target is 5 away, so a step of 10 stops on it exactly, while a step of 1 covers a fifth of
  // the way.
  EXPECT_EQ(Vector2::moveTowards({0, 0}, {3, 4}, 10), Vector2(3, 4));
  EXPECT_TRUE(Vector2::approximately(Vector2::moveTowards({0, 0}, {3, 4}, 1), {0.6f, 0.8f}));
  EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, -1), Vector2(0, 0));
  EXPECT_EQ(Vector2::lerpUnclamped({0, 0}, {2, 4}, 1.5f), Vector2(3, 6));
}

TEST(Vector, ReflectProjectCross) {
  EXPECT_EQ(Vector2::reflect({1, -1}, Vector2::up()), Vector2(1, 1));
  EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
  // The vector projected onto need not be of unit length: 15 / 25 of (0,5,0) is (0,3,0). A zero
  // vector gives zero.
  EXPECT_TRUE(near3(Vector3::project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
  EXPECT_TRUE(near3(Vector3::projectOnPlane({2, 3, 4}, {0, 5, 0}), {2, 0, 4}));
  EXPECT_EQ(Vector3::project({2, 3, 4}, Vector3::zero()), Vector3::zero());
  // Converts implicitly in both directions: z becomes 0 on the way up and is dropped on the way
  // down.
  Vector3 v3 = Vector2(1, 2);
  EXPECT_EQ(v3, Vector3(1, 2, 0));
  Vector2 v2 = Vector3(1, 2, 3);
  EXPECT_EQ(v2, Vector2(1, 2));
}

// ---- Quaternion ----

TEST(Quaternion, EulerRoundTrip) {
  // At x = 90 just the difference y - z matters, so (90, 0, 30) comes back with y = 330. At x =
  // -90 it is the sum, and 20 + 40 gives 60. An x beyond 90, such as 180, is expressed as half
  // turns about the other two axes.
  struct Case {
    Vector3 in, out;  // out: the angles eulerAngles() reports
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},          {{30, 45, 60}, {30, 45, 60}},   {{0, 0, 90}, {0, 0, 90}},
      {{0, 180, 0}, {0, 180, 0}},      {{0, 270, 0}, {0, 270, 0}},     {{-30, 0, 0}, {330, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},      {{0, 0, -45}, {0, 0, 315}},     {{10, -20, -30}, {10, 340, 330}},
      {{400, 0, 0}, {40, 0, 0}},       {{80, 200, 300}, {80, 200, 300}}, {{-89, 10, 170}, {271, 10, 170}},
      {{180, 0, 0}, {0, 180, 180}},    // x beyond 90 comes back as the equivalent triple
      {{90, 30, 0}, {90, 30, 0}},      // gimbal lock: z is reported as 0 ...
      {{90, 0, 30}, {90, 330, 0}},     // ... and folded into y
      {{-90, 20, 40}, {270, 60, 0}},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::euler(c.in);
    Vector3 e = q.eulerAngles();
    SCOPED_TRACE(testing::Message() << "euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ") -> (" << e.x << ", " << e.y << ", " << e.z << ")");
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    // Compared by angle difference, so 359.999 and 0 count as close.
    EXPECT_NEAR(Mathf::deltaAngle(e.x, c.out.x), 0, 0.01f);
    EXPECT_NEAR(Mathf::deltaAngle(e.y, c.out.y), 0, 0.01f);
    EXPECT_NEAR(Mathf::deltaAngle(e.z, c.out.z), 0, 0.01f);
    EXPECT_TRUE(sameRotation(Quaternion::euler(e), q));
  }
  // Any rotation comes back as the same rotation, close to and at gimbal lock too.
  for (float x : {-90.0f, -89.9999f, -89.99f, -45.0f, 0.0f, 12.5f, 89.9f, 89.999f, 90.0f, 135.0f})
    for (float y = -180; y <= 180; y += 45)
      for (float z = -170; z <= 190; z += 40) {
        // Checks the rotation and not the angles, since several triples describe the same turn.
        Quaternion q = Quaternion::euler(x, y, z);
        EXPECT_TRUE(sameRotation(Quaternion::euler(q.eulerAngles()), q)) << x << ", " << y << ", " << z;
      }
}

TEST(Quaternion, RotatesVectorsRightHanded) {
  // In euler the z turn comes first: with (90, 0, 90), right goes to up by z and then to forward
  // by x. In a product the right-hand factor acts first, so in "compose" up goes to forward by x,
  // which the z turn leaves alone. Axes need not have unit length, and 120 degrees about the
  // diagonal moves each axis on to the next.
  struct Case {
    const char* what;
    Quaternion q;
    Vector3 v, expected;
  } cases[] = {
      {"z+90 right", Quaternion::euler(0, 0, 90), Vector3::right(), Vector3::up()},
      {"z+90 up", Quaternion::euler(0, 0, 90), Vector3::up(), Vector3::left()},
      {"x+90 up", Quaternion::euler(90, 0, 0), Vector3::up(), Vector3::forward()},
      {"y+90 forward", Quaternion::euler(0, 90, 0), Vector3::forward(), Vector3::right()},
      {"z then x", Quaternion::euler(90, 0, 90), Vector3::right(), Vector3::forward()},
      {"z then y", Quaternion::euler(0, 90, 90), Vector3::right(), Vector3::up()},
      {"axis 180", Quaternion::angleAxis(180, {0, 2, 0}), Vector3::right(), Vector3::left()},
      {"diagonal 120", Quaternion::angleAxis(120, {1, 1, 1}), Vector3::right(), Vector3::up()},
      {"compose", Quaternion::euler(0, 0, 90) * Quaternion::euler(90, 0, 0), Vector3::up(), Vector3::forward()},
      {"compose order", Quaternion::euler(90, 0, 0) * Quaternion::euler(0, 0, 90), Vector3::right(), Vector3::forward()},
  };
  for (const Case& c : cases) EXPECT_TRUE(near3(c.q * c.v, c.expected)) << c.what;
}

TEST(Quaternion, AngleAxisInverseAndAngle) {
  // The negative axis length changes just the direction: the axis is read back as a unit vector
  // along back.
  Quaternion q = Quaternion::angleAxis(70, {0, 0, -3});
  float deg;
  Vector3 axis;
  q.toAngleAxis(deg, axis);
  EXPECT_NEAR(deg, 70, 1e-3f);
  EXPECT_TRUE(near3(axis, Vector3::back()));
  // Without a turn there is no axis to find, so a fixed one is reported with angle 0.
  Quaternion::identity().toAngleAxis(deg, axis);
  EXPECT_EQ(deg, 0);
  EXPECT_EQ(axis, Vector3::right());
  EXPECT_EQ(Quaternion::angleAxis(30, Vector3::zero()), Quaternion::identity());

  Quaternion r = Quaternion::euler(20, 130, -40);
  EXPECT_TRUE(sameRotation(Quaternion::inverse(r) * r, Quaternion::identity()));
  EXPECT_TRUE(near3(Quaternion::inverse(r) * (r * Vector3(1, 2, 3)), {1, 2, 3}));
  EXPECT_NEAR(Quaternion::angle(Quaternion::euler(0, 10, 0), Quaternion::euler(0, 100, 0)), 90, 1e-3f);
  EXPECT_NEAR(Quaternion::angle(Quaternion::euler(0, 0, 350), Quaternion::euler(0, 0, 10)), 20, 1e-3f);
  // Four flipped signs describe the same rotation, so the angle must come out near 0 and not near
  // 360.
  Quaternion neg{-r.x, -r.y, -r.z, -r.w};
  EXPECT_NEAR(Quaternion::angle(r, neg), 0, 0.05f);
  // Default construction gives identity, not four zeros; normalizing four zeros gives identity
  // too, since they describe no rotation.
  EXPECT_EQ(Quaternion{}, Quaternion::identity());
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
}

TEST(Quaternion, InterpolationTakesShortArc) {
  Quaternion a = Quaternion::identity();
  Quaternion b = Quaternion::euler(0, 0, 90);
  EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 0.5f), Quaternion::euler(0, 0, 45)));
  EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 0.25f), Quaternion::euler(0, 0, 22.5f)));
  // slerp clamps t to 1, while the unclamped version goes on at the same rate and doubles 90 to
  // 180.
  EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 2), b));
  EXPECT_TRUE(sameRotation(Quaternion::slerpUnclamped(a, b, 2), Quaternion::euler(0, 0, 180)));
  // b and -b are the same rotation; the blend must not swing the long way round.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(sameRotation(Quaternion::slerp(a, negB, 0.5f), Quaternion::euler(0, 0, 45)));
  // At the midpoint, lerp and slerp agree by symmetry, so this exact check holds for both.
  EXPECT_TRUE(sameRotation(Quaternion::lerp(a, negB, 0.5f), Quaternion::euler(0, 0, 45)));
  // 350 -> 10 about z is 20 degrees through 0.
  EXPECT_TRUE(sameRotation(Quaternion::slerp(Quaternion::euler(0, 0, 350), Quaternion::euler(0, 0, 10), 0.5f), a));

  Quaternion step = Quaternion::rotateTowards(a, b, 30);
  EXPECT_NEAR(Quaternion::angle(a, step), 30, 1e-3f);
  EXPECT_NEAR(Quaternion::angle(step, b), 60, 1e-3f);
  // The limit of 500 is more than the 90 degrees between them, so the result stops at b.
  EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(a, b, 500), b));
}

TEST(Quaternion, LookAndFromToRotation) {
  // Two of the forward vectors lie along the requested up, which leaves the roll open; some other
  // up has to be chosen there. The lengths vary as well.
  struct Case {
    Vector3 forward, up;
  } cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}}, {{1, 2, 3}, {0, 1, 0}},
               {{0, 1, 0}, {0, 1, 0}}, {{0, -5, 0}, {0, 1, 0}}, {{3, -1, 2}, {1, 1, 0}}};
  for (const Case& c : cases) {
    Quaternion q = Quaternion::lookRotation(c.forward, c.up);
    EXPECT_NEAR(std::sqrt(Quaternion::dot(q, q)), 1, 1e-5f);
    EXPECT_TRUE(near3(q * Vector3::forward(), c.forward.normalized()));
    Vector3 up = q * Vector3::up();
    // Local up stays in the plane of forward and the requested up, on its side.
    EXPECT_NEAR(Vector3::dot(up, Vector3::cross(c.forward, c.up).normalized()), 0, 1e-5f);
    // For those parallel pairs the cross product is zero and up has no side to be on.
    if (Vector3::cross(c.forward, c.up).sqrMagnitude() > 0) {
      EXPECT_GT(Vector3::dot(up, c.up), 0);
    }
  }
  EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::forward()), Quaternion::identity()));
  // A zero direction gives identity, so callers need not test for it first.
  EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());

  // Exact opposites have many possible axes. The tests accept any of them, provided that the turn
  // carries from onto to and is no larger than the angle between them.
  struct FromTo {
    Vector3 from, to;
  } pairs[] = {{{1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {-1, 0, 0}}, {{0, 2, 0}, {0, -1, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}}, {{1, 1, 1}, {1, 1, 1}}};
  for (const FromTo& p : pairs) {
    Quaternion q = Quaternion::fromToRotation(p.from, p.to);
    EXPECT_TRUE(near3(q * p.from.normalized(), p.to.normalized()));
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), q), Vector3::angle(p.from, p.to), 0.01f);  // shortest
  }
}

// ---- Matrix4x4 ----

TEST(Matrix4x4, TrsInverseIsIdentityIncludingNegativeScale) {
  // Includes one, two and no negative scale factors, since an odd number mirrors space and an even
  // number does not.
  struct Case {
    Vector3 t;
    Quaternion r;
    Vector3 s;
  } cases[] = {{{0, 0, 0}, Quaternion::identity(), {1, 1, 1}},
               {{1, -2, 3}, Quaternion::euler(30, 60, 90), {2, 0.5f, 3}},
               {{-5, 4, 0}, Quaternion::euler(0, 0, 45), {-1, 1, 1}},
               {{0.5f, 0, 7}, Quaternion::euler(-70, 10, 200), {-2, -3, 0.25f}},
               {{10, 10, 10}, Quaternion::angleAxis(33, {1, 2, 3}), {1, -1, -1}}};
  for (const Case& c : cases) {
    Matrix4x4 m = Matrix4x4::trs(c.t, c.r, c.s);
    EXPECT_TRUE(nearMatrix(m.inverse() * m, Matrix4x4::identity()));
    EXPECT_TRUE(nearMatrix(m * m.inverse(), Matrix4x4::identity()));
    // Rotation and translation leave volume unchanged, so the determinant is the product of the
    // scales: 2 * 0.5 * 3 = 3 in the second case.
    EXPECT_NEAR(m.determinant(), c.s.x * c.s.y * c.s.z, 1e-4f);
    Vector3 p{0.3f, -1.2f, 2};
    // Scale first, then rotate, then move. multiplyVector leaves out the last part, as directions
    // have no position.
    EXPECT_TRUE(near3(m.multiplyPoint(p), c.r * Vector3::scale(c.s, p) + c.t));
    EXPECT_TRUE(near3(m.multiplyPoint3x4(p), m.multiplyPoint(p)));
    EXPECT_TRUE(near3(m.multiplyVector(p), c.r * Vector3::scale(c.s, p)));
    EXPECT_TRUE(near3(m.inverse().multiplyPoint(m.multiplyPoint(p)), p));
    // Decomposing and rebuilding gives the same matrix even when mirrored.
    Matrix4x4 rebuilt = Matrix4x4::trs(m.position(), m.rotation(), m.lossyScale());
    EXPECT_TRUE(nearMatrix(rebuilt, m));
    // A mirror is reported as a negative x alone, whichever axis it was given on. Two negative
    // factors are a half turn, so (-2, -3, 0.25) comes back with positive scales and a different
    // rotation.
    EXPECT_TRUE(near3(Vector3(std::abs(m.lossyScale().x), m.lossyScale().y, m.lossyScale().z),
                      {std::abs(c.s.x), std::abs(c.s.y), std::abs(c.s.z)}));
  }
}

TEST(Matrix4x4, ComposesRightToLeft) {
  Matrix4x4 t = Matrix4x4::translate({5, 0, 0});
  Matrix4x4 r = Matrix4x4::rotate(Quaternion::euler(0, 0, 90));
  // Turns (1,0,0) to (0,1,0) and then moves it by 5. In the other order the point first moves to
  // (6,0,0) and turns from there.
  EXPECT_TRUE(near3((t * r).multiplyPoint(Vector3::right()), {5, 1, 0}));
  EXPECT_TRUE(near3((r * t).multiplyPoint(Vector3::right()), {0, 6, 0}));
  EXPECT_TRUE(nearMatrix(Matrix4x4::trs({1, 2, 3}, Quaternion::euler(10, 20, 30), {2, 3, 4}),
                         Matrix4x4::translate({1, 2, 3}) * Matrix4x4::rotate(Quaternion::euler(10, 20, 30)) *
                             Matrix4x4::scale({2, 3, 4})));
  Matrix4x4 m = Matrix4x4::trs({1, 2, 3}, Quaternion::euler(10, 20, 30), {2, 3, 4});
  EXPECT_EQ(m.transpose().transpose(), m);
  EXPECT_EQ(m.transpose()(0, 3), m(3, 0));
  // The translation sits in column 3, so points are column vectors; the bottom row stays (0, 0, 0,
  // 1) as long as there is no perspective.
  EXPECT_EQ(m.getColumn(3), Vector4(1, 2, 3, 1));
  EXPECT_EQ(m.getRow(3), Vector4(0, 0, 0, 1));
}

TEST(Matrix4x4, ProjectionsMapTheViewVolumeToClipCube) {
  // Near and far are given as positive distances but lie at negative z: -0.5 maps to -1 and -10 to
  // 1.
  Matrix4x4 o = Matrix4x4::ortho(-4, 4, -2, 2, 0.5f, 10);
  EXPECT_TRUE(near3(o.multiplyPoint({-4, -2, -0.5f}), {-1, -1, -1}));
  EXPECT_TRUE(near3(o.multiplyPoint({4, 2, -10}), {1, 1, 1}));

  // At distance 1 a vertical angle of 90 degrees reaches tan 45 = 1 up and, at aspect 2, 2 to the
  // side.
  Matrix4x4 p = Matrix4x4::perspective(90, 2, 1, 100);
  EXPECT_TRUE(near3(p.multiplyPoint({0, 0, -1}), {0, 0, -1}));
  EXPECT_TRUE(near3(p.multiplyPoint({0, 0, -100}), {0, 0, 1}));
  EXPECT_TRUE(near3(p.multiplyPoint({2, 1, -1}), {1, 1, -1}));  // 90 degrees tall, twice as wide
  // General (non-affine) inverse: unprojecting brings the view point back.
  Vector3 view{1.5f, -0.7f, -20};
  // Distant points are squeezed close together in depth, and undoing that magnifies rounding,
  // hence the wider tolerance.
  EXPECT_TRUE(near3(p.inverse().multiplyPoint(p.multiplyPoint(view)), view, 1e-3f));
  EXPECT_TRUE(nearMatrix(p.inverse() * p, Matrix4x4::identity()));

  // Flattening y loses information, so there is no inverse; the zero matrix is returned to mark
  // this.
  Matrix4x4 singular = Matrix4x4::scale({1, 0, 1});
  EXPECT_EQ(singular.determinant(), 0);
  EXPECT_EQ(singular.inverse(), Matrix4x4::zero());
}

// ---- Rect, Bounds ----

TEST(Rect, ContainsIsHalfOpenAndOverlapNeedsArea) {
  Rect r(1, 2, 3, 4);  // x in [1, 4), y in [2, 6)
  struct Case {
    Vector2 p;
    bool inside;
  } points[] = {{{1, 2}, true}, {{2.5f, 4}, true}, {{3.999f, 5.999f}, true}, {{4, 3}, false},
                {{2, 6}, false}, {{0.999f, 3}, false}, {{2, 1.999f}, false}};
  for (const Case& c : points) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;

  // Sharing an edge is not an overlap: (-1, 2, 2, 4) ends at x = 1, exactly where r begins. With
  // width 2.5 it ends at 1.5 and overlaps.
  struct Other {
    Rect o;
    bool overlaps;
  } others[] = {{{4, 2, 1, 1}, false}, {{3.9f, 5.9f, 1, 1}, true}, {{0, 0, 10, 10}, true}, {{-1, 2, 2, 4}, false}, {{-1, 2, 2.5f, 4}, true}, {{1, 6, 3, 1}, false}};
  for (const Other& c : others) {
    EXPECT_EQ(r.overlaps(c.o), c.overlaps) << c.o.x << "," << c.o.y;
    // The answer must not depend on which rectangle is asked.
    EXPECT_EQ(c.o.overlaps(r), c.overlaps);
  }
  EXPECT_EQ(Rect::minMaxRect(1, 2, 4, 6), r);
  EXPECT_EQ(r.center(), Vector2(2.5f, 4));
  // Moves the rectangle and keeps its size, so the corner lands half of 3 and half of 4 below
  // zero.
  r.setCenter({0, 0});
  EXPECT_EQ(r, Rect(-1.5f, -2, 3, 4));
}

TEST(Bounds, ContainmentIncludesFacesAndEncapsulateGrows) {
  // Takes the centre and the full size, while extents stores half of it.
  Bounds b({0, 0, 0}, {2, 4, 6});
  EXPECT_EQ(b.extents, Vector3(1, 2, 3));
  EXPECT_TRUE(b.contains({1, 2, 3}));
  EXPECT_TRUE(b.contains({-1, -2, -3}));
  EXPECT_FALSE(b.contains({1.001f, 0, 0}));
  // The other box starts at 2 - 1 = 1, right on this one's face. Unlike Rect, touching counts; at
  // 2.1 there is a gap of 0.1.
  EXPECT_TRUE(b.intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching faces
  EXPECT_FALSE(b.intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));

  // Just the +x face has to move, so the centre shifts but the opposite face stays at -1.
  b.encapsulate(Vector3(5, 0, 0));
  EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
  EXPECT_EQ(b.max(), Vector3(5, 2, 3));
  b.encapsulate(Bounds({0, 10, 0}, {1, 1, 1}));
  EXPECT_EQ(b.max(), Vector3(5, 10.5f, 3));
  // Adds 2 to the total size on each axis, 1 per side: (6, 12.5, 6) becomes (8, 14.5, 8).
  b.expand(2);
  EXPECT_EQ(b.size(), Vector3(8, 14.5f, 8));
  b.setMinMax({0, 0, 0}, {2, 2, 2});
  EXPECT_EQ(b.center, Vector3(1, 1, 1));
}

// ---- Color ----

TEST(Color, HexParsingAndBytes) {
  // The "#" is required, followed by exactly six or eight digits. Without the last two, alpha is
  // 255.
  struct Case {
    const char* text;
    bool ok;
    Color32 c;
  } cases[] = {{"#FF8000", true, {255, 128, 0, 255}}, {"#ff800080", true, {255, 128, 0, 128}},
               {"#00000000", true, {0, 0, 0, 0}},    {"FF8000", false, {}},
               {"#FF800", false, {}},                {"#FF80000", false, {}},
               {"#FF800080FF", false, {}},
               {"#GG8000", false, {}},               {"", false, {}},
               {"#", false, {}}};
  for (const Case& c : cases) {
    auto parsed = Color::fromHex(c.text);
    // ASSERT and not EXPECT, because the optional is read below when the case is meant to succeed.
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(Color32(*parsed), c.c) << c.text;
      EXPECT_EQ(Color::fromHex(parsed->toHex()), parsed) << c.text;
    }
  }
  EXPECT_EQ(Color(1, 0.5f, 0, 1).toHex(), "#FF8000FF");
  EXPECT_EQ(Color(2, -1, 0.2f, 1).toHex(), "#FF0033FF");  // clamped, rounded
  // Channels are scaled by 255 and rounded: 127.5 goes up to 128, 127.245 down to 127, and 0.49
  // down to 0.
  EXPECT_EQ(Color32(Color(0.5f, 0.499f, 1.0f / 255.0f * 0.49f, 1)), Color32(128, 127, 0, 255));
  EXPECT_EQ(Color(), Color::clear());
  EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  // Multiplies channel by channel, alpha included.
  EXPECT_EQ(Color::red() * Color(0.5f, 1, 1, 0.25f), Color(0.5f, 0, 0, 0.25f));
}
