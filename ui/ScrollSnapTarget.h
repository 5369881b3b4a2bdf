#pragma once
// One item of a snapping scroll list. Its snapper centres it by the centre of `centerTo` and
// tells it what happens through messages sent up from its object, so behaviours on the item
// or on any ancestor (a ScrollSnapVisibility, say) can react.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

class ScrollSnapper;

class ScrollSnapTarget : public engine::Behaviour {
  TW_CLASS(ScrollSnapTarget, engine::Behaviour)
public:
  engine::Ref<engine::RectTransform> centerTo;  // the rectangle brought to the view's centre (default: rect)
  engine::Ref<ScrollSnapper> scrollSnap;        // the owning snapper, set when it collects its items
  engine::Ref<engine::RectTransform> rect;      // the item's own rectangle

  // Fills rect and centerTo from the item's own rectangle when they are unset.
  void init();
  // The world centre of centerTo, or the item's position when it has no rectangle.
  engine::Vector3 getCenterWorldPosition();
  // Centres the list on this item and stores the selection (bound to the item's button).
  void centerOnThis();

  void startingToCenterOnThis();  // "OnScrollSnapStartingToEnter"
  void centeredOnThis();          // "OnScrollSnapEnter"
  void centeredOutFromThis();     // "OnScrollSnapExit"
  void startedScrolling();        // "OnScrollStart"
  void stoppedScrolling();        // "OnScrollEnd"

  void awake() override { init(); }
};
