/*
 * Rewrites text fonts, text sizes and shadow distances in place when the variant is active and the
 * screen is low enough. The creation and start hooks both lead to process, which makes these
 * checks and then handles fonts under both roots before shadows under both roots. No run is
 * remembered: each one works on the current values, so two runs with a factor of 2 turn a shadow
 * distance of 3 into 12.
 */
#include "ui/screen/LowResolutionModifier.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Screen.h"

using namespace engine;

TW_REGISTER_AS(LowResolutionModifier::FontSubstitution, "LowResolutionModifier.FontSubstitution") {
  r.field("original", &LowResolutionModifier::FontSubstitution::original);
  r.field("substitute", &LowResolutionModifier::FontSubstitution::substitute);
  r.field("sizeMultiply", &LowResolutionModifier::FontSubstitution::sizeMultiply);
}

TW_REGISTER(LowResolutionModifier) {
  r.field("uiRoot", &LowResolutionModifier::uiRoot);
  r.field("poolRoot", &LowResolutionModifier::poolRoot);
  r.field("modifyVersions", &LowResolutionModifier::modifyVersions);
  r.field("heightLimit", &LowResolutionModifier::heightLimit);
  r.field("fontSubstitutions", &LowResolutionModifier::fontSubstitutions);
  r.field("multiplyEffectsBy", &LowResolutionModifier::multiplyEffectsBy);
  r.field("includeInactive", &LowResolutionModifier::includeInactive);
  r.field("processOnAwake", &LowResolutionModifier::processOnAwake);
  r.field("processOnStart", &LowResolutionModifier::processOnStart);
  r.field("debug", &LowResolutionModifier::debug);
  r.method("process", &LowResolutionModifier::process);
}

void LowResolutionModifier::awake() {
  if (processOnAwake) process();
}

void LowResolutionModifier::start() {
  if (processOnStart) process();
}

void LowResolutionModifier::process() {
  if (!modifyVersions.isActive()) return;
  if (debug) Log::info(cat("Screen.height = ", Screen::height()));
  // The limit itself still counts as low: with 750, a height of 750 goes on and 751 returns.
  if (static_cast<float>(Screen::height()) > heightLimit) return;
  if (debug) Log::info("LowResolutionModifier: Starting...");
  const double began = Time::realtimeSinceStartup();
  // Either root may be unset and is then skipped. The roots should not contain one another, since
  // a component found under both would be handled twice.
  for (GameObject* root : {uiRoot.get(), poolRoot.get()})
    if (root) substituteFonts(root->getComponentsInChildren<Text>(includeInactive));
  for (GameObject* root : {uiRoot.get(), poolRoot.get()})
    if (root) multiplyShadows(root->getComponentsInChildren<Shadow>(includeInactive));
  if (debug) Log::info(cat("LowResolutionModifier: Ready in ", Time::realtimeSinceStartup() - began, " secs"));
}

int LowResolutionModifier::substituteFonts(const std::vector<Text*>& texts) {
  int count = 0;
  // Swaps see the result of earlier ones: A to B followed by B to C takes a text from A to C,
  // applies both size factors and adds two to the count.
  for (const FontSubstitution& s : fontSubstitutions) {
    if (s.original.empty() || s.substitute.empty()) continue;
    for (Text* t : texts) {
      if (!t || t->font != s.original) continue;
      // The size is rounded to a whole number: 15 times 1.5 is 22.5 and becomes 22, while 13 times
      // 1.5 is 19.5 and becomes 20.
      t->font = s.substitute;
      // Halves go to the even neighbour (the default rounding mode).
      if (s.sizeMultiply != 1) t->fontSize = static_cast<int>(std::nearbyint(s.sizeMultiply * static_cast<float>(t->fontSize)));
      ++count;
    }
  }
  if (debug) Log::info(cat("LowResolutionModifier: Substituted ", count, " fonts in Texts"));
  return count;
}

int LowResolutionModifier::multiplyShadows(const std::vector<Shadow*>& effects) {
  int count = 0;
  for (Shadow* e : effects) {
    if (!e) continue;
    // Both components are scaled alike, so the shadow keeps its direction: (1, -1) times 2 is (2,
    // -2).
    e->effectDistance = e->effectDistance * multiplyEffectsBy;
    ++count;
  }
  if (debug) Log::info(cat("LowResolutionModifier: Multiplied ", count, " shadows"));
  return count;
}
