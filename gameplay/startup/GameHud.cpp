/*
 * Lets callers drive the HUD by object name instead of by reference. awake turns the four lists
 * into name maps, and the setters look names up there, so they find nothing before awake has run.
 * An unknown name is ignored and logged only when debug is set. Enabling puts the HUD back to its
 * starting look.
 */
#include "gameplay/startup/GameHud.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(GameHud) {
  r.field("displays", &GameHud::displays);
  r.field("texts", &GameHud::texts);
  r.field("sliders", &GameHud::sliders);
  r.field("sceneObjectSets", &GameHud::sceneObjectSets);
  r.field("completionDisplay", &GameHud::completionDisplay);
  r.field("hideAllDisplaysOnEnable", &GameHud::hideAllDisplaysOnEnable);
  r.field("recordingMode", &GameHud::recordingMode);
  r.field("debug", &GameHud::debug);
  r.method("hideAllDisplays", &GameHud::hideAllDisplays);
  r.method("showDisplay", &GameHud::showDisplay);
  r.method("hideDisplay", &GameHud::hideDisplay);
  r.method("setRecordingMode", &GameHud::setRecordingMode);
}

void GameHud::awake() {
  // Empty entries are skipped, and of two objects with the same name the later one wins. The key
  // is the name held at this moment, so renaming an object afterwards does not change how it is
  // found.
  for (const Ref<GameObject>& d : displays)
    if (GameObject* o = d.get()) _displayFind[o->name()] = d;
  for (const Ref<engine::Text>& t : texts)
    if (engine::Text* o = t.get()) _textFind[o->name()] = t;
  for (const Ref<SceneObjectSetValueDisplay>& s : sceneObjectSets)
    if (SceneObjectSetValueDisplay* o = s.get()) _sceneObjectSetFind[o->name()] = s;
  for (const Ref<Slider>& s : sliders)
    if (Slider* o = s.get()) _sliderFind[o->name()] = s;
}

void GameHud::onEnable() {
  if (hideAllDisplaysOnEnable) hideAllDisplays();
  if (recordingMode) {
    GameObject* self = gameObject();
    // Only the direct children are switched off, the HUD object itself stays active. Clearing
    // recordingMode later does not bring them back.
    for (size_t i = 0; i < self->childCount(); ++i) self->child(i)->setActive(false);
  }
  if (GameHudLevelCompletionDisplay* c = completionDisplay.get()) c->setPercentage(0);
}

void GameHud::hideAllDisplays() {
  // Walks the list rather than the map, so displays that share a name are all hidden.
  for (const Ref<GameObject>& d : displays)
    if (GameObject* o = d.get()) o->setActive(false);
}

void GameHud::setDisplayActive(std::string_view name, bool active) {
  // An empty name means no display and is not logged, even with debug set.
  if (name.empty()) return;
  auto it = _displayFind.find(name);
  if (it == _displayFind.end()) {
    if (debug) Log::info(cat("GameHud: HudDisplay ", name, " not found!"));
    return;
  }
  // The map may outlive the object it refers to, so the reference is tested again at each use.
  if (GameObject* o = it->second.get()) o->setActive(active);
}

void GameHud::showDisplay(std::string_view name) { setDisplayActive(name, true); }
void GameHud::hideDisplay(std::string_view name) { setDisplayActive(name, false); }

void GameHud::setText(std::string_view name, std::string_view text) {
  auto it = _textFind.find(name);
  if (it == _textFind.end()) {
    if (debug) Log::info(cat("GameHud: Text ", name, " not found!"));
    return;
  }
  if (engine::Text* t = it->second.get()) t->setText(std::string(text));
}

void GameHud::setSceneObjectSet(std::string_view name, int value) {
  auto it = _sceneObjectSetFind.find(name);
  if (it == _sceneObjectSetFind.end()) {
    if (debug) Log::info(cat("GameHud: SceneObjectSetValueDisplay ", name, " not found!"));
    return;
  }
  if (SceneObjectSetValueDisplay* s = it->second.get()) s->setToAbs(value);
}

void GameHud::setSlider(std::string_view name, float value) {
  auto it = _sliderFind.find(name);
  if (it == _sliderFind.end()) {
    if (debug) Log::info(cat("GameHud: Slider ", name, " not found!"));
    return;
  }
  // The value is passed on as given; unlike the completion bar, nothing is clamped here.
  if (Slider* s = it->second.get()) s->setValue(value);
}
