/*
 * Decides on each enable whether the target is shown, then looks once more a moment later for a
 * tutorial page that opened after the first check.
 */
#include "gameplay/replay/ActivateIfRecordingAvailable.h"

#include "engine/reflect/Registry.h"
#include "gameplay/replay/ReplayRecorder.h"
#include "ui/tutorial/Tutorials.h"

TW_REGISTER(ActivateIfRecordingAvailable) {
  r.field("target", &ActivateIfRecordingAvailable::target);
  r.field("disableDuringTorials", &ActivateIfRecordingAvailable::disableDuringTorials);
  r.method("recheckTutorials", &ActivateIfRecordingAvailable::recheckTutorials);
}

namespace {
bool tutorialShowing() { return Tutorials::hasInstance() && Tutorials::i()->isAnyPagesActive(); }
}  // namespace

void ActivateIfRecordingAvailable::onEnable() {
  engine::GameObject* t = target.get();
  if (!t) return;
  bool show = ReplayRecorder::hasInstance() && ReplayRecorder::i()->canViewRecording() &&
              !(disableDuringTorials && tutorialShowing());
  t->setActive(show);
  // Tutorial pages may open just after this object is enabled, hence the second look after 0.1.
  if (show && disableDuringTorials) invoke("recheckTutorials", 0.1f);
}

void ActivateIfRecordingAvailable::recheckTutorials() {
  // Can only hide: when the page closes, the target stays hidden until the next enable.
  if (engine::GameObject* t = target.get(); t && tutorialShowing()) t->setActive(false);
}
