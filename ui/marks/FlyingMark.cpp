#include "ui/marks/FlyingMark.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(FlyingMark) {
  r.field("icon", &FlyingMark::icon);
  r.field("text", &FlyingMark::text);
  r.method("dispose", &FlyingMark::dispose);
}

void FlyingMark::arrived() {
  if (!onArrive) return;
  // Moved out first: the call may fly or destroy marks itself.
  std::function<void()> fn = std::move(onArrive);
  onArrive = nullptr;
  fn();
}

void FlyingMark::dispose() {
  arrived();
  engine::Object::destroy(gameObject());
}

void FlyingMark::onDestroy() { arrived(); }
