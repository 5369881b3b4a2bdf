/*
 * Moves screens between two references, the active one and the one hidden last. A screen's own
 * show calls setAsActive, which hides the old screen through hideActiveScreen and then stores the
 * new one. Going back is a plain show of the previous screen, so the same path runs again and the
 * two swap places.
 */
#include "ui/UIScreenSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Registry.h"
#include "ui/UIScreen.h"

using namespace engine;

namespace {

// Lets the listed objects run their creation steps: active for one frame, then off again.
Routine initObjects(std::vector<Ref<GameObject>> objects) {
  // The list is a by-value parameter, so the routine works on its own copy across both waits.
  co_await WaitFrames{1};
  for (auto& o : objects)
    if (GameObject* go = o.get()) go->setActive(true);
  co_await WaitFrames{1};
  for (auto& o : objects)
    if (GameObject* go = o.get()) go->setActive(false);
}

}  // namespace

void UIScreenSystem::setAsActive(UIScreen* screen) {
  // Showing the active screen again must not hide it or overwrite the previous one. Null hides the
  // active screen and leaves none active.
  if (screen != activeScreen.get()) {
    // With A active and B shown, A becomes the previous screen before B is stored as the active
    // one.
    hideActiveScreen();
    activeScreen = Ref<UIScreen>(screen);
  }
  if (debug && screen) Log::info("UIScreenSystem: setAsActive: " + screen->gameObject()->name());
}

void UIScreenSystem::hideActiveScreen() {
  UIScreen* screen = activeScreen.get();
  if (!screen) return;
  if (debug) Log::info("UIScreenSystem: hide: " + screen->gameObject()->name());
  screen->hide();
  previousScreen = Ref<UIScreen>(screen);
  activeScreen = {};
}

void UIScreenSystem::showPreviousScreen() {
  if (UIScreen* screen = previousScreen.get()) screen->show();
}

UIScreen* UIScreenSystem::getActiveScreen() const { return activeScreen.get(); }
UIScreen* UIScreenSystem::getPreviousScreen() const { return previousScreen.get(); }

void UIScreenSystem::start() {
  if (UIScreen* screen = showAtStart.get()) screen->show();
  for (auto& o : disableOnStart)
    if (GameObject* go = o.get()) go->setActive(false);
  startCoroutine(initObjects(initOnStart));
}

TW_REGISTER(UIScreenSystem) {
  r.field("showAtStart", &UIScreenSystem::showAtStart);
  r.field("disableOnStart", &UIScreenSystem::disableOnStart);
  r.field("initOnStart", &UIScreenSystem::initOnStart);
  r.field("debug", &UIScreenSystem::debug);
  r.field("activeScreen", &UIScreenSystem::activeScreen).notScene();
  r.field("previousScreen", &UIScreenSystem::previousScreen).notScene();
  r.method("hideActiveScreen", &UIScreenSystem::hideActiveScreen);
  r.method("showPreviousScreen", &UIScreenSystem::showPreviousScreen);
  r.method("afterLevelLoaded", &UIScreenSystem::afterLevelLoaded);
}
