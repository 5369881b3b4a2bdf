#pragma once
// The in-game HUD: display objects, texts, object-set counters and sliders addressed by object name, and the
// level-completion bar. Names used by the game: "PrepareContinueInfo", "ContinuedInfo",
// "OutOfScreenInfo", "HighDropInfo", "LevelInfo" (displays) and "LevelInfoText" (a text).
// The name maps are built once at creation; entries added to the lists later are not found.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/core/Singleton.h"
#include "gameplay/startup/GameHudLevelCompletionDisplay.h"
#include "ui/SceneObjectSetValueDisplay.h"

class GameHud : public SingletonBehaviour<GameHud> {
  TW_CLASS(GameHud, engine::Behaviour)
public:
  // The named display objects.
  std::vector<engine::Ref<engine::GameObject>> displays;
  // The named texts.
  std::vector<engine::Ref<engine::Text>> texts;
  // The named object-set counters (a number shown as that many lit objects).
  std::vector<engine::Ref<SceneObjectSetValueDisplay>> sceneObjectSets;
  // The named sliders.
  std::vector<engine::Ref<engine::Slider>> sliders;
  // The level-completion bar (optional).
  engine::Ref<GameHudLevelCompletionDisplay> completionDisplay;
  // Hide every display whenever the HUD is enabled.
  bool hideAllDisplaysOnEnable = true;
  // While set, the next enabling hides every child of the HUD.
  bool recordingMode = false;
  // Log names that are not found.
  bool debug = false;

  void awake() override;
  void onEnable() override;

  void hideAllDisplays();
  void showDisplay(std::string_view name);
  void hideDisplay(std::string_view name);
  void setText(std::string_view name, std::string_view text);
  void setSceneObjectSet(std::string_view name, int value);
  void setSlider(std::string_view name, float value);
  void setRecordingMode(bool on) { recordingMode = on; }

  // Whether a display of that name was registered.
  bool hasDisplay(std::string_view name) const { return _displayFind.count(name) > 0; }

private:
  void setDisplayActive(std::string_view name, bool active);

  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> _displayFind;
  std::map<std::string, engine::Ref<engine::Text>, std::less<>> _textFind;
  std::map<std::string, engine::Ref<SceneObjectSetValueDisplay>, std::less<>> _sceneObjectSetFind;
  std::map<std::string, engine::Ref<engine::Slider>, std::less<>> _sliderFind;
};
