#pragma once
// Views of stored records. RecordViewer shows a record of the active level (or of the level of
// the item tile it sits in) or of the whole game; LevelRecordViewer shows whether the level (the
// active one, or that of the level-list entry it sits in) is passed; PrefsRecordViewer, bound to
// a run's results, competes the run's value with its record (storing and announcing a new one)
// and shows the best value, playing a sound chosen by how close the run came.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "gameplay/records/GameplayRecords.h"
#include "ui/PrefsViewer.h"

class RecordViewer : public engine::Behaviour {
  TW_CLASS(RecordViewer, engine::Behaviour)
public:
  enum class ValueType : int32_t { Int = 0, Float = 1 };

  ValueType valueType = ValueType::Int;  // kept for the scene
  std::string recordId;
  engine::Ref<engine::GameObject> bestDisplayRoot;
  engine::Ref<engine::Text> bestDisplay;
  bool levelBased = true;
  bool infiniteMode = true;  // kept for the scene
  std::string levelId;       // kept for the scene
  bool getLevelIdFromItemListing = false;
  std::string doesNotHaveOneText = "-";
  bool updateOnEnable = false;
  bool started = false;

  void start() override;
  void onEnable() override;
  void refresh();

private:
  std::string levelIdToShow() const;
};

class LevelRecordViewer : public engine::Behaviour {
  TW_CLASS(LevelRecordViewer, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> bestDisplayRoot;
  engine::Ref<engine::Text> bestDisplay;
  std::string doesNotHaveOneText = "-";
  // The level of the level-list entry it sits in, when it has one; else the active level.
  bool getLevelFromLevelSelectionItem = false;
  bool updateOnEnable = false;
  bool started = false;

  void start() override;
  void onEnable() override;
  void refresh();
};

class PrefsRecordViewerPercentageResultSoundFx {
  TW_CLASS(PrefsRecordViewerPercentageResultSoundFx, void)
public:
  virtual ~PrefsRecordViewerPercentageResultSoundFx() = default;
  std::string id;
  float maxPercentage = 0;
};

class PrefsRecordViewer : public PrefsViewer {
  TW_CLASS(PrefsRecordViewer, PrefsViewer)
public:
  enum class ValueType : int32_t { Int = 0, Float = 1 };
  using PercentageResultSoundFx = PrefsRecordViewerPercentageResultSoundFx;

  GameplayRecords::CompareMode compareMode = GameplayRecords::CompareMode::LARGER_IS_BETTER;
  ValueType valueType = ValueType::Int;
  std::string recordId;
  engine::Ref<engine::GameObject> recordDisplay;
  engine::Ref<engine::GameObject> bestDisplayRoot;
  engine::Ref<engine::Text> bestDisplay;
  bool levelBased = true;
  std::string onRecordSoundFX;
  std::vector<PercentageResultSoundFx> percentageSounds;
  float soundFXDelay = 0.35f;
  // The "uniqueId" of the last results handled; empty when they had none.
  std::string lastUpdateUniqueId;

  PrefsRecordViewer() { updateOnEnable = true; }
  void refresh() override;
  // What the last refresh decided: the value was a new record.
  bool lastWasRecord() const { return _lastWasRecord; }

private:
  bool _lastWasRecord = false;
};
