#pragma once
// The waiting dialog's progress bar: it fills from the moment the dialog showed and starts over
// every `timeoutTime` seconds of the connection counter; quickly at first when `logarithmic`.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

class NetworkConnectionDialog : public engine::Behaviour {
  TW_CLASS(NetworkConnectionDialog, engine::Behaviour)
public:
  engine::Ref<engine::Slider> progressSlider;
  bool logarithmic = true;

  // The bar's fill for a time since the dialog showed and the cycle's period (above 0).
  static float progressAt(double sinceShow, float period, bool logarithmic);

  void onEnable() override;
  void update() override;
};
