/*
 * Checks the engine's random generator at two levels: the raw 64-bit stream against pinned
 * numbers, then the floats, integers, shapes and rotations derived from it. Every test fixes its
 * seed, so the statistical tolerances cannot fail by chance from one run to the next. Each draw
 * advances the generator, so adding or reordering calls inside a test changes all the samples
 * after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/Random.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceOnEveryMachine) {
  // Pinned: a change of algorithm or seeding breaks saved replays and seeded levels.
  Random r(42);
  const uint64_t golden[] = {1546998764402558742ull, 6990951692964543102ull, 12544586762248559009ull,
                             17057574109182124193ull};
  for (uint64_t g : golden) EXPECT_EQ(r.nextUInt64(), g);
  // These continue the same stream after the four golden draws, so value() must consume exactly
  // one 64-bit draw per call. Exact comparison works because a float holds every integer up to
  // 2^24 and dividing by a power of two does not round.
  const uint32_t steps[] = {1105000, 13952581, 1183865, 12555830};  // next draws mod 2^24 + 1
  for (uint32_t k : steps) EXPECT_EQ(r.value(), float(k) / float(1 << 24));

  Random a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint64_t va = a.nextUInt64();
    EXPECT_EQ(va, b.nextUInt64());
    differs |= va != c.nextUInt64();
  }
  EXPECT_TRUE(differs);
  // Reseeding after 100 draws must discard all progress and restart the stream at its first
  // number.
  a.seed(42);
  EXPECT_EQ(a.nextUInt64(), golden[0]);
  EXPECT_EQ(Random(0).nextUInt64(), 11091344671253066420ull);
}

TEST(Random, ValueCoversClosedUnitInterval) {
  // value() is k / 2^24 for k = draw mod (2^24 + 1), so k = 2^24 gives exactly 1 and k = 0 gives 0.
  Random r(1), shadow(1);
  float lo = 1, hi = 0;
  for (int i = 0; i < 200000; ++i) {
    float v = r.value();
    // The shadow generator has the same seed and moves one draw per value(), so the two stay in
    // lockstep.
    ASSERT_EQ(v, float(shadow.nextUInt64() % ((1ull << 24) + 1)) / float(1 << 24));
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // About 20 of the 200000 samples are expected within 1e-4 of each end.
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1 - 1e-4f);
  EXPECT_EQ(float(1 << 24) / float(1 << 24), 1.0f);

  for (int i = 0; i < 10000; ++i) {
    float f = r.range(-2.5f, 3.0f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 3.0f);
  }
}

TEST(Random, IntRangeExcludesMaxAndIsRoughlyUniform) {
  Random r(2024);
  const int n = 10, draws = 200000;
  int buckets[n] = {};
  for (int i = 0; i < draws; ++i) {
    int v = r.range(-3, -3 + n);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, -3 + n);
    ++buckets[v + 3];
  }
  // Expected 20000 each, standard deviation about 134.
  for (int b : buckets) EXPECT_NEAR(b, draws / n, 1000);

  int floatBuckets[n] = {};
  // value() can return exactly 1, which would give index 10; the min puts it in bucket 9.
  for (int i = 0; i < draws; ++i) ++floatBuckets[std::min(n - 1, int(r.value() * n))];
  for (int b : floatBuckets) EXPECT_NEAR(b, draws / n, 1000);

  // An empty or reversed range returns its lower bound.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(r.range(9, 10), 9);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 1000; ++i) {
    int v = r.range(INT_MIN, INT_MAX);  // span does not fit in an int
    ASSERT_LT(v, INT_MAX);
    (v < 0 ? sawNegative : sawPositive) = true;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, GeometricSamplesStayInShapeAndSpreadEvenly) {
  Random r(99);
  const int draws = 20000;
  int innerDisc = 0, innerBall = 0;
  Vector3 sphereSum, discSum;
  double w2 = 0;
  Vector3 rotatedSum;
  for (int i = 0; i < draws; ++i) {
    Vector2 c = r.insideUnitCircle();
    ASSERT_LE(c.sqrMagnitude(), 1.0f);
    innerDisc += c.sqrMagnitude() < 0.25f;
    discSum += c;

    Vector3 b = r.insideUnitSphere();
    ASSERT_LE(b.sqrMagnitude(), 1.0f);
    innerBall += b.sqrMagnitude() < 0.25f;

    Vector3 s = r.onUnitSphere();
    ASSERT_NEAR(s.magnitude(), 1.0f, 1e-5f);
    sphereSum += s;

    Quaternion q = r.rotation();
    ASSERT_NEAR(Quaternion::dot(q, q), 1.0f, 1e-5f);
    w2 += double(q.w) * q.w;
    // Turning one fixed vector by uniform rotations spreads it evenly over the sphere, so the mean
    // must be near zero.
    rotatedSum += q * Vector3::forward();
  }
  // Area and volume fractions inside radius 1/2: 1/4 and 1/8.
  EXPECT_NEAR(innerDisc / double(draws), 0.25, 0.015);
  EXPECT_NEAR(innerBall / double(draws), 0.125, 0.012);
  EXPECT_LT((discSum / draws).magnitude(), 0.02f);
  EXPECT_LT((sphereSum / draws).magnitude(), 0.03f);
  EXPECT_LT((rotatedSum / draws).magnitude(), 0.03f);
  // The four squared components sum to 1 and are alike by symmetry, so each averages 1/4.
  EXPECT_NEAR(w2 / draws, 0.25, 0.01);  // E[w^2] over uniform rotations
}

TEST(Random, GlobalFollowsItsSeed) {
  Random::global().seed(1234);
  Random expected(1234);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::global().nextUInt64(), expected.nextUInt64());
}
