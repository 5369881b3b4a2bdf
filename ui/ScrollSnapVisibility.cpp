/*
 * Turns one target object on or off in answer to lifecycle callbacks and to scroll messages
 * registered by name. Every handler goes through set, so the last event to arrive decides the
 * state; nothing is counted or restored. Entering and exiting act unconditionally, while each of
 * the other handlers waits for its own flag.
 */
#include "ui/ScrollSnapVisibility.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(ScrollSnapVisibility) {
  r.field("target", &ScrollSnapVisibility::target);
  r.field("hideAtStart", &ScrollSnapVisibility::hideAtStart);
  r.field("hideOnEnable", &ScrollSnapVisibility::hideOnEnable);
  r.field("hideOnDisable", &ScrollSnapVisibility::hideOnDisable);
  r.field("showOnStartingToEnter", &ScrollSnapVisibility::showOnStartingToEnter);
  r.field("hideAtScrollStart", &ScrollSnapVisibility::hideAtScrollStart);
  r.field("hideAtScrollEnd", &ScrollSnapVisibility::hideAtScrollEnd);
  r.field("debug", &ScrollSnapVisibility::debug);
  r.method("OnScrollSnapStartingToEnter", &ScrollSnapVisibility::OnScrollSnapStartingToEnter);
  r.method("OnScrollSnapEnter", &ScrollSnapVisibility::OnScrollSnapEnter);
  r.method("OnScrollSnapExit", &ScrollSnapVisibility::OnScrollSnapExit);
  r.method("OnScrollStart", &ScrollSnapVisibility::OnScrollStart);
  r.method("OnScrollEnd", &ScrollSnapVisibility::OnScrollEnd);
}

// The reason is logged before the target is looked up, so with debug on a line appears even when
// target is unset and nothing changes.
void ScrollSnapVisibility::set(bool shown, const char* why) {
  if (debug) engine::Log::info(std::string("ScrollSnapVisibility: ") + why);
  if (engine::Transform* t = target.get()) t->gameObject()->setActive(shown);
}

void ScrollSnapVisibility::start() {
  if (hideAtStart) set(false, "Hide at Start");
}

void ScrollSnapVisibility::onEnable() {
  if (hideOnEnable) set(false, "Hide at Enable");
}

void ScrollSnapVisibility::onDisable() {
  if (hideOnDisable) set(false, "Hide at Disable");
}

void ScrollSnapVisibility::OnScrollSnapStartingToEnter() {
  if (showOnStartingToEnter) set(true, "Show at StartingToEnter");
}

// With the default flags, start hides the target and the next enter message shows it.
void ScrollSnapVisibility::OnScrollSnapEnter() { set(true, "Show at Enter"); }
void ScrollSnapVisibility::OnScrollSnapExit() { set(false, "Hide at Exit"); }

void ScrollSnapVisibility::OnScrollStart() {
  if (hideAtScrollStart) set(false, "Hide at ScrollStart");
}

void ScrollSnapVisibility::OnScrollEnd() {
  if (hideAtScrollEnd) set(false, "Hide at ScrollEnd");
}
