#pragma once
// Random array indices from the engine's uniform value r in [0, 1] (both ends included). The
// forms taking r are the same picks for a given r.
class RandomExt {
public:
  // r x 0.99999.
  static float valueForArray();
  // An index in [0, length - 1].
  static int randomIndexForArray(int length);
  static int randomIndexForArray(int length, float r);
  // An index other than `value`, every other index equally likely; 0 for length 1.
  static int randomIndexForArrayButNot(int length, int value);
  static int randomIndexForArrayButNot(int length, int value, float r);
};
