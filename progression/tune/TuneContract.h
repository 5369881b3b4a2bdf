#pragma once
// The progression's side of the tuning contract: the scene's upgrade screen.
#include "contracts/Tuning.h"

class TuneContract : public contracts::Tuning {
public:
  bool openTuneScreen(Inventory* inventory, const std::shared_ptr<LeveledValueItem>& item) override;
};
