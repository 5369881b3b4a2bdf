/*
 * Turns a character by mirroring its graphics and swapping the objects shown for each side. Both
 * flips go through face, which writes absolute scales and active states, so repeating a flip
 * changes nothing.
 */
#include "physics/character/CharacterLeftRightFlip.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(CharacterLeftRightFlip) {
  r.field("flipDirectionGraphics", &CharacterLeftRightFlip::flipDirectionGraphics);
  r.field("leftActiveRoots", &CharacterLeftRightFlip::leftActiveRoots);
  r.field("rightActiveRoots", &CharacterLeftRightFlip::rightActiveRoots);
  r.field("flipToRightInAwake", &CharacterLeftRightFlip::flipToRightInAwake);
  r.method("flipToRight", &CharacterLeftRightFlip::flipToRight);
  r.method("flipToLeft", &CharacterLeftRightFlip::flipToLeft);
}

namespace {
// The whole local scale is replaced, so a graphic that needs another size must get it from a
// parent or child transform.
void face(const CharacterLeftRightFlip& f, float xScale, bool right) {
  for (auto& t : f.flipDirectionGraphics)
    if (Transform* g = t.get()) g->setLocalScale(Vector3(xScale, 1.0f, 1.0f));
  for (auto& o : f.rightActiveRoots)
    if (GameObject* g = o.get()) g->setActive(right);
  for (auto& o : f.leftActiveRoots)
    if (GameObject* g = o.get()) g->setActive(!right);
}
}  // namespace

void CharacterLeftRightFlip::awake() {
  // When the flag is off nothing is applied, and the scene's own setup stands.
  if (flipToRightInAwake) flipToRight();
}

void CharacterLeftRightFlip::flipToRight() { face(*this, -1.0f, true); }

void CharacterLeftRightFlip::flipToLeft() { face(*this, 1.0f, false); }
