/*
 * Checks random index choice, varied values and vectors, clamping, rounding, angles, fading and
 * the fast inverse square root. Where a function accepts the random number as an argument, the
 * tests pass it in to hit exact ends and borders. Where it draws for itself, the shared generator
 * is seeded first, so that the loops see the same sequence on every run. Results of inexact float
 * work are compared with a tolerance, the others exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Random.h"
#include "framework/core/FastMath.h"
#include "framework/core/MathExt.h"
#include "framework/core/RandomExt.h"
#include "framework/core/ValueFader.h"
#include "framework/core/VariedValue.h"
#include "framework/core/VariedVectors.h"
#include "framework/core/Vector2Extensions.h"
#include "framework/core/Vector3Extensions.h"

using namespace engine;

namespace {

TEST(VariedRandomIndex, EndsOfTheUniformValue) {
  for (float r : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(RandomExt::randomIndexForArray(1, r), 0);
  EXPECT_EQ(RandomExt::randomIndexForArray(3, 1.0f), 2) << "r = 1 never gives the length";
  EXPECT_EQ(RandomExt::randomIndexForArray(3, 0.0f), 0);
  // An empty array also gives 0, which is no valid index there, so a caller has to check for
  // emptiness itself.
  EXPECT_EQ(RandomExt::randomIndexForArray(0, 0.7f), 0);

  struct Case {
    int length, value;
    float r;
    int index;
  };
  // Excluding 1 of three leaves two candidates that share the range evenly: 0.49 gives 0 and 0.51
  // gives 2. With a length of 1 the excluded index is returned, as there is no other. Excluding 5
  // or -1 removes nothing.
  const Case butNot[] = {
      {3, 1, 0.0f, 0}, {3, 1, 0.49f, 0}, {3, 1, 0.51f, 2}, {3, 1, 1.0f, 2}, {3, 0, 0.0f, 1},
      {3, 2, 1.0f, 1}, {1, 0, 0.9f, 0},  {3, 5, 1.0f, 2},  {3, -1, 0.0f, 0},
  };
  for (const auto& c : butNot)
    EXPECT_EQ(RandomExt::randomIndexForArrayButNot(c.length, c.value, c.r), c.index) << c.length << " " << c.value << " " << c.r;
}

TEST(VariedRandomIndex, DrawsCoverEveryAllowedIndexOnly) {
  Random::global().seed(11);
  std::set<int> seen, seenAny;
  // With 2000 draws over at most three indices, one that can be drawn is practically certain to
  // appear.
  for (int i = 0; i < 2000; ++i) {
    seen.insert(RandomExt::randomIndexForArrayButNot(3, 1));
    seenAny.insert(RandomExt::randomIndexForArrayButNot(3, 5));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 2}));
  EXPECT_EQ(seenAny, (std::set<int>{0, 1, 2}));
  float v = RandomExt::valueForArray();
  EXPECT_GE(v, 0.0f);
  EXPECT_LT(v, 1.0f);
}

TEST(VariedValues, ModesAndTheirBounds) {
  // Center spreads the variation of 4 evenly around 10, giving 8 to 12. Plus adds all of it above
  // and Minus all of it below.
  VariedValue center(10, 4, VariedValue::VariationMode::Center);
  EXPECT_EQ(center.valueFor(0), 8);
  EXPECT_EQ(center.valueFor(1), 12);
  EXPECT_EQ(center.maxValue(), 12);
  VariedValue plus(10, 4, VariedValue::VariationMode::Plus);
  EXPECT_EQ(plus.valueFor(1), 14);
  EXPECT_EQ(plus.maxValue(), 14);
  VariedValue minus(10, 4, VariedValue::VariationMode::Minus);
  EXPECT_EQ(minus.valueFor(1), 6);
  // With Minus the largest result is the fixed amount itself, reached when nothing is subtracted.
  EXPECT_EQ(minus.maxValue(), 10);

  Random::global().seed(3);
  for (int i = 0; i < 500; ++i) {
    float v = center.value();
    EXPECT_GE(v, 8);
    EXPECT_LE(v, 12);
  }
  VariedValue negative(-2.5f, 0, VariedValue::VariationMode::Plus);
  // Rounding down would give -3. The variation is 0, so the draw does not matter.
  EXPECT_EQ(negative.intValue(), -2) << "truncated towards zero";
  EXPECT_TRUE(VariedValue().isZero());
  plus.multiply(2);
  // Both the fixed amount and the variation are doubled: 20 + 8 = 28.
  EXPECT_EQ(plus.maxValue(), 28);
}

TEST(VariedValues, VectorsNeverZeroAndNormalized) {
  VariedVector2 zero;
  // By default a zero vector is replaced by a tiny step along x, so the result still has a
  // direction.
  EXPECT_EQ(zero.value(), Vector2(0.00001f, 0));
  zero.neverReturnZero = false;
  EXPECT_EQ(zero.value(), Vector2(0, 0));
  zero.normalized = true;
  // neverReturnZero is still off here. The step along x is applied all the same, and its
  // normalized form is (1, 0).
  EXPECT_EQ(zero.value(), Vector2(1, 0)) << "normalizing nudges a zero vector too";

  VariedVector3 v3;
  v3.y.fixedAmount = 2;
  v3.normalized = true;
  EXPECT_TRUE(Vector3::approximately(v3.value(), Vector3(0, 1, 0)));

  VariedQuaternion q;
  q.eulerZ.fixedAmount = 90;
  EXPECT_TRUE(Quaternion::approximately(q.value(), Quaternion::euler(0, 0, 90)));
}

TEST(UtilsMath, ClampsRoundingAndAngles) {
  EXPECT_EQ(MathExt::Between(5, 0, 3), 3);
  EXPECT_EQ(MathExt::Between(-5, 0, 3), 0);
  // The limit applies to the magnitude and the sign is kept.
  EXPECT_EQ(MathExt::BetweenAbs(-5, 2), -2);
  // The upper bound is a length, so the largest result is one less than it: 7 becomes 2 for three
  // elements.
  EXPECT_EQ(MathExt::BetweenIntForArray(7, 0, 3), 2);
  EXPECT_EQ(MathExt::BetweenIntForArray(-1, 0, 3), 0);
  // The second argument is a factor, not a number of digits: 1 rounds to whole numbers and 100 to
  // two decimals. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(MathExt::roundWithDecimals(2.5f, 1), 2);
  EXPECT_EQ(MathExt::roundWithDecimals(3.5f, 1), 4);
  EXPECT_FLOAT_EQ(MathExt::roundWithDecimals(1.23456f, 100), 1.23f);
  EXPECT_FLOAT_EQ(MathExt::ceilWithDecimals(1.231f, 100), 1.24f);
  EXPECT_FLOAT_EQ(MathExt::getAngleOfNormal({0, 1}), 90);
  EXPECT_TRUE(Vector2::approximately(MathExt::getNormalOfAngle(180), {-1, 0}));
  EXPECT_EQ(MathExt::averageFrom(std::vector<Vector3>{{0, 0, 0}, {2, 4, 6}}), Vector3(1, 2, 3));
  // An empty list gives the zero vector instead of a division by zero.
  EXPECT_EQ(MathExt::averageFrom(std::vector<Vector2>{}), Vector2(0, 0));

  const float pi = 3.14159265f;
  struct Case {
    float angle, value;
  };
  // The wave has the zeros and peaks of a sine but straight lines between them: pi / 4 gives 0.5,
  // where a sine would give about 0.707.
  const Case waves[] = {{0, 0}, {pi / 4, 0.5f}, {pi / 2, 1}, {3 * pi / 4, 0.5f}, {5 * pi / 4, -0.5f}, {-pi / 2, -1}};
  for (const auto& c : waves) EXPECT_NEAR(MathExt::linearSin(c.angle), c.value, 1e-5f) << c.angle;
}

TEST(UtilsMath, VectorTests) {
  // Zero is tested with a tolerance that lies between 0.000001 and 0.0001.
  EXPECT_TRUE(Vector2Extensions::isZero({0.000001f, 0}));
  EXPECT_FALSE(Vector2Extensions::isZero({0.0001f, 0}));
  EXPECT_TRUE(Vector2Extensions::isOne({1, 1}));
  EXPECT_TRUE(Vector2Extensions::isAnyAxesSmallerThan({1, -1}, 0));
  EXPECT_TRUE(Vector3Extensions::isAllAxesLargerThan({1, 2, 3}, 0.5f));
  EXPECT_FALSE(Vector3Extensions::isAllAxesLargerThan({1, 2, 0}, 0.5f));
  EXPECT_TRUE(Vector3Extensions::isAnyAxesDifferentThan({1, 1, 2}, 1));
  EXPECT_FALSE(Vector3Extensions::isAllAxesDifferentThan({1, 2, 3}, 3));
  EXPECT_TRUE(Vector2::approximately(Vector2Extensions::Rotate({1, 0}, 90), {0, 1}));
}

TEST(UtilsMath, FaderAndFastInverseSquareRoot) {
  ValueFader f;
  f.fadeMode = ValueFader::Mode::LINEAR;
  f.fadeEnd = 10;
  f.valuePercentageAtEnd = 0.2f;
  // Distance 5 is halfway to the end at 10, so the value is halfway between 1 and 0.2. Outside the
  // range it stays at the nearer end's value.
  EXPECT_FLOAT_EQ(f.getValue(1, 5), 0.6f);
  EXPECT_FLOAT_EQ(f.getValue(1, -3), 1);
  EXPECT_FLOAT_EQ(f.getValue(1, 20), 0.2f);
  f.fadeMode = ValueFader::Mode::LOGARITHMIC;
  // At half the distance the logarithmic curve still keeps three quarters: 0.2 + 0.8 * 0.75 = 0.8.
  EXPECT_FLOAT_EQ(f.getValue(1, 5), 0.2f + 0.8f * 0.75f);
  f.fadeStart = 10;  // start not below end: a step at the end
  EXPECT_EQ(f.getFadePercentage(10), 1);
  EXPECT_EQ(f.getFadePercentage(10.5f), 0);
  f.fadeMode = ValueFader::Mode::NONE;
  EXPECT_EQ(f.getValue(3, 5), 3);

  // Multiplying by the true root turns the tolerance into a relative error of 0.2 percent, equally
  // strict for small and large x.
  for (float x : {0.25f, 1.0f, 2.0f, 100.0f}) EXPECT_NEAR(FastMath::InvSqrt(x) * std::sqrt(x), 1.0f, 0.002f) << x;
  EXPECT_NEAR(FastMath::FastNormalized({3, 4, 0}).magnitude(), 1.0f, 0.002f);
}

}  // namespace
