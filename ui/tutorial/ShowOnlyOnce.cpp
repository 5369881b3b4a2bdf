/*
 * Keeps the viewed state in the stored preferences alone, so it is read afresh at each enabling.
 */
#include "ui/tutorial/ShowOnlyOnce.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(ShowOnlyOnce) {
  r.field("showId", &ShowOnlyOnce::showId);
  r.field("autoMarkViewed", &ShowOnlyOnce::autoMarkViewed);
  r.method("markAsViewed", &ShowOnlyOnce::markViewedAndHide);
}

void ShowOnlyOnce::onEnable() {
  if (isViewed()) gameObject()->setActive(false);
  // If the line above has just deactivated the object, markAsViewed returns at its active test and
  // writes nothing.
  if (autoMarkViewed) markAsViewed(false);
}

bool ShowOnlyOnce::isViewed() const { return engine::Prefs::getInt(showId, 0) == 1; }

void ShowOnlyOnce::markAsViewed(bool hide) {
  if (!gameObject()->activeSelf()) return;
  engine::Prefs::setInt(showId, 1);
  if (hide) gameObject()->setActive(false);
}
