/*
 * Runs the base element's show or hide first and then switches the layers, so they follow the
 * screen both ways; only showing also reports to the screen system, analytics and sound.
 */
#include "ui/UIScreen.h"

#include "audio/SoundFXManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "services/Analytics.h"
#include "ui/UIScreenSystem.h"


void UIScreen::show() {
  UIElement::show();
  // The screen active before is hidden here, with its layers, so a layer that both screens list
  // ends up shown.
  if (UIScreenSystem* system = UIScreenSystem::i()) system->setAsActive(this);
  else engine::Log::warning("UIScreen: no UIScreenSystem; " + gameObject()->name() + " is not remembered");
  for (auto& layer : showLayers)
    if (UILayer* l = layer.get()) l->showLayer();
  if (Analytics::hasInstance()) Analytics::i()->customEvent("ShowScreen_" + gameObject()->name());
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->play("MenuAppear");
}

void UIScreen::hide() {
  UIElement::hide();
  for (auto& layer : showLayers)
    if (UILayer* l = layer.get()) l->hideLayer();
}

TW_REGISTER(UIScreen) { r.field("showLayers", &UIScreen::showLayers); }
