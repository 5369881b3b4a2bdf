#pragma once
// The ordered quality presets; index 0 is the lowest. What the levels change:
//   antiAliasing    samples per pixel: 1 draws plainly, 4 draws the screen at twice the size
//                   in each direction and filters it down (both backends); render textures
//                   are never antialiased
//   particleLimit   most live particles one particle system keeps (it caps maxParticles)
//   bilinearFiltering  textures sample between pixels (else nearest pixel, whatever the
//                   texture's filter mode)
// Presets: Low (1, 100, off), Medium (1, 300, on), High (4, 1000, on), Ultra (4, 5000, on).
// The start level is the last one.
#include <string>
#include <vector>

namespace engine {

struct QualityLevel {
  std::string name;             // shown in settings
  int antiAliasing = 1;         // samples per pixel: 1 or 4
  int particleLimit = 1000;     // live particles per system at most
  bool bilinearFiltering = true;  // smooth texture sampling
};

class QualitySettings {
public:
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int levelCount();
  static int getQualityLevel();
  // Clamped into the list.
  static void setQualityLevel(int index);
  static const QualityLevel& current();
  // Back to the last level (tests).
  static void reset();
};

}  // namespace engine
