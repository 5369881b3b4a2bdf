#pragma once
#include <memory>

#include "progression/missions/MissionDisplay.h"

// One challenge's row: a mission row whose claim and skip go through the timed challenges, and
// whose skip hides once the set's skips are used up.
class TimedChallengeDisplay : public MissionDisplay {
  TW_CLASS(TimedChallengeDisplay, MissionDisplay)
public:
  void setTo(std::shared_ptr<Mission> mission) override;
  void userPressedClaimReward() override;
  // Pays only for a challenge of the current set that is still OPEN while skips are left; a
  // purchase made in the store that a short payment opened runs this again, tested anew.
  void userPressedSkip() override;
};
