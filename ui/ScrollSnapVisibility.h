#pragma once
// Shows or hides a part of a scroll list item as the snapper's messages reach it: placed on
// an item it follows that item, placed on an ancestor it follows every item below it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class ScrollSnapVisibility : public engine::Behaviour {
  TW_CLASS(ScrollSnapVisibility, engine::Behaviour)
public:
  engine::Ref<engine::Transform> target;  // the part shown or hidden
  bool hideAtStart = true;                // hide at start
  bool hideOnEnable = false;              // hide whenever enabled
  bool hideOnDisable = false;             // hide whenever disabled
  bool showOnStartingToEnter = false;     // show as soon as centring on the item begins
  bool hideAtScrollStart = false;         // hide when a drag begins
  bool hideAtScrollEnd = false;           // hide when a drag ends
  bool debug = false;                     // log each change

  void OnScrollSnapStartingToEnter();
  void OnScrollSnapEnter();
  void OnScrollSnapExit();
  void OnScrollStart();
  void OnScrollEnd();

  void start() override;
  void onEnable() override;
  void onDisable() override;

private:
  void set(bool shown, const char* why);
};
