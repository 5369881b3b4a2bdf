#pragma once
// Fills the continue offer's status line with how far the run's arcade score is from the
// stored record: below it a template with "${missing}" (hidden when too far below), at it or
// above it a message of its own. No record (or no arcade score in the run): no line.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class AddContinueInfoFromArcadeScoreAndRecord : public engine::Behaviour {
  TW_CLASS(AddContinueInfoFromArcadeScoreAndRecord, engine::Behaviour)
public:
  std::string recordId;
  // The active level's record rather than the general one.
  bool leveled = true;
  // Hide the line when the score is this many points or more below the record; -1: never.
  int underRecordShowLimitAmount = -1;
  std::vector<std::string> underRecordTemplates;
  std::string atRecordMessage;
  std::string overRecordMessage;
  bool setOnEnable = true;

  void onEnable() override;
  void setContinueInfo();
};
