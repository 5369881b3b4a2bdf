/*
 * Moves the marker if one is set; a time scale set to 0 is not restored here.
 */
#include "ui/DebugPointer.h"

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(DebugPointer) { r.field("pointer", &DebugPointer::pointer); }

void DebugPointer::move(Vector3 position, bool stopTime) {
  if (Transform* p = pointer.get()) p->setPosition(position);
  if (stopTime) Time::setTimeScale(0);
}
