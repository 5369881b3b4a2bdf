#pragma once
// Easing curves for tweens: each maps progress 0..1 to an eased fraction that is exactly 0
// at 0 and exactly 1 at 1 (back and elastic overshoot in between). Scene files name them
// ("InOutCubic"; an "ease" prefix and any letter case are accepted) or give the number.
#include <optional>
#include <string_view>

#include "engine/reflect/FieldCodec.h"

namespace engine {

enum class Ease : int {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Number of Ease values.
inline constexpr int easeCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction for progress t (clamped to 0..1).
float ease(Ease kind, float t);
// "Linear", "InOutCubic", ...
const char* easeName(Ease kind);
std::optional<Ease> easeFromName(std::string_view name);

template <>
struct FieldCodec<Ease> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static JSONNode write(const Ease& v) { return JSONNode(easeName(v)); }
  static bool read(const JSONNode& j, Ease& v, LoadContext*, std::string& err);
  static void remap(Ease&, const RemapTable&) {}
};

}  // namespace engine
