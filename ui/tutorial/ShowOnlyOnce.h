#pragma once
// An object that shows until it was viewed once: the stored int under showId is 1 from then
// on, and the object deactivates itself whenever it is enabled again. With autoMarkViewed the
// first enabling counts as the view.
#include <string>

#include "engine/core/Behaviour.h"

class ShowOnlyOnce : public engine::Behaviour {
  TW_CLASS(ShowOnlyOnce, engine::Behaviour)
public:
  std::string showId;
  bool autoMarkViewed = false;

  void onEnable() override;
  bool isViewed() const;
  // Only while the object is active; with hide it deactivates.
  void markAsViewed(bool hide);
  void markViewedAndHide() { markAsViewed(true); }
};
