/*
 * Keeps one quality index for the whole program, pointing into a fixed list of presets. Both ways
 * of changing it keep it inside the list, which is why current can index without a check.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace engine {

namespace {
const std::vector<QualityLevel>& presets() {
  static const std::vector<QualityLevel> levels = {
      {"Low", 1, 100, false},
      {"Medium", 1, 300, true},
      {"High", 4, 1000, true},
      {"Ultra", 4, 5000, true},
  };
  return levels;
}
// Returned by reference so that the setters can write to it; it starts at 3, the last of the four
// presets.
int& currentIndex() {
  static int index = int(presets().size()) - 1;
  return index;
}
}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() { return presets(); }

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (auto& l : presets()) out.push_back(l.name);
  return out;
}

int QualitySettings::levelCount() { return int(presets().size()); }
int QualitySettings::getQualityLevel() { return currentIndex(); }
// An index of -1 becomes 0 and 9 becomes 3.
void QualitySettings::setQualityLevel(int index) { currentIndex() = std::clamp(index, 0, levelCount() - 1); }
const QualityLevel& QualitySettings::current() { return presets()[size_t(currentIndex())]; }
void QualitySettings::reset() { currentIndex() = levelCount() - 1; }

}  // namespace engine
