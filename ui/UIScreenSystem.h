#pragma once
// The menus' screen switch: exactly one screen is active, and the screen hidden last is kept so
// that a back control can return to it (one level of history).
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

class UIScreen;

class UIScreenSystem : public SingletonBehaviour<UIScreenSystem> {
  TW_CLASS(UIScreenSystem, engine::Behaviour)
public:
  // Hides the active screen and makes this one active, unless it already is.
  void setAsActive(UIScreen* screen);
  // The active screen is hidden and becomes the previous one; nothing when none is active.
  void hideActiveScreen();
  // Shows the previous screen, which swaps it with the active one.
  void showPreviousScreen();
  UIScreen* getActiveScreen() const;
  UIScreen* getPreviousScreen() const;
  // Called after a level load; nothing to do.
  void afterLevelLoaded() {}

  void start() override;

  engine::Ref<UIScreen> showAtStart;                        // screen shown at start, or none
  std::vector<engine::Ref<engine::GameObject>> disableOnStart;  // objects switched off at start
  std::vector<engine::Ref<engine::GameObject>> initOnStart;     // objects active for one frame after start
  bool debug = false;                                       // log screen changes
  engine::Ref<UIScreen> activeScreen;                       // the active screen (run time)
  engine::Ref<UIScreen> previousScreen;                     // the screen hidden last (run time)
};
