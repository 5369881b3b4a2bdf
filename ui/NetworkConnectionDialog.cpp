/*
 * Drives the waiting dialog's slider from the connection counter's clock; each frame recomputes
 * the fill, so no progress is kept here.
 */
#include "ui/NetworkConnectionDialog.h"

#include <cmath>

#include "engine/reflect/Registry.h"
#include "ui/NetworkConnections.h"

TW_REGISTER(NetworkConnectionDialog) {
  r.field("progressSlider", &NetworkConnectionDialog::progressSlider);
  r.field("logarithmic", &NetworkConnectionDialog::logarithmic);
}

// Keeps only the fraction of the current cycle: 6 s with a period of 5 is 1.2 cycles, so 0.2, or 1
// - 0.8 * 0.8 = 0.36 when logarithmic. Unusable input gives an empty bar.
float NetworkConnectionDialog::progressAt(double sinceShow, float period, bool logarithmic) {
  if (!(std::isfinite(sinceShow) && std::isfinite(period) && period > 0)) return 0;
  double cycles = sinceShow / period;
  const float a = float(cycles - std::floor(cycles));
  return logarithmic ? 1 - (1 - a) * (1 - a) : a;
}

void NetworkConnectionDialog::onEnable() {
  if (engine::Slider* s = progressSlider.get()) s->setValue(0);
}

void NetworkConnectionDialog::update() {
  engine::Slider* s = progressSlider.get();
  NetworkConnections* connections = NetworkConnections::i();
  if (!s || !connections) return;
  s->setValue(progressAt(connections->_connectionTime(), connections->timeoutTime, logarithmic));
}
