/*
 * Keeps one process-wide table of 32 names, in which a layer's index is also its bit in a mask.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, 32>& names() {
  static std::array<std::string, 32> n = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    return a;
  }();
  return n;
}
}  // namespace

void Layers::setName(int index, std::string name) {
  if (index >= 0 && index < 32) names()[size_t(index)] = std::move(name);
}

const std::string& Layers::name(int index) {
  static const std::string none;
  return index >= 0 && index < 32 ? names()[size_t(index)] : none;
}

int Layers::nameToLayer(std::string_view name) {
  // Unnamed layers hold an empty string, so without this check an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names()[size_t(i)] == name) return i;
  return -1;
}

uint32_t Layers::mask(std::initializer_list<std::string_view> list) {
  // With "Water" at index 4, the list {"Default", "Water"} gives 1 | 16 = 17.
  uint32_t m = 0;
  for (auto n : list)
    if (int l = nameToLayer(n); l >= 0) m |= 1u << l;
  return m;
}

void Layers::reset() {
  for (auto& n : names()) n.clear();
  names()[0] = "Default";
}

}  // namespace engine
