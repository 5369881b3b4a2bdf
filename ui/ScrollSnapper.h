#pragma once
// Brings a scroll list to rest with one item centred. It sits beside the ScrollRect: the
// scroll view moves the content while the finger drags; when the drag ends the snapper
// projects the flick forward, picks the item nearest to the projected point and eases the
// content until that item is centred, remembering the chosen index under
// "<parent name>_selection". It also limits which items show their contents, plays sounds
// and tells the items ("OnScrollStart", "OnScrollSnapStartingToEnter", "OnScrollSnapExit",
// "OnScrollEnd", "OnScrollSnapEnter") and the scene what happens.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class ScrollSnapTarget;

class ScrollSnapper : public engine::Behaviour, public engine::IBeginDragHandler, public engine::IEndDragHandler {
  TW_CLASS(ScrollSnapper, engine::Behaviour)
public:
  // Raised with an item's scene object.
  using ScrollSnapperEvent = engine::Event<engine::GameObject*>;

  float snapSpeed = 10;                         // speed of the easing towards the chosen item (0 or less: at once)
  bool contentsMayChange = false;               // re-collect the items at every drag end and index scroll
  bool rememberSelection = false;               // start at the stored selection instead of startingIndex
  float scrollDirectionMultiply = 1;            // factor on the projected flick
  float scrollTimeMultiply = 0;                 // weight of the flick speed in the projection
  float maxAlphaLength = 0;                     // longest projected flick, world units; 0 or less: no limit
  int amountOfVisibleItemsAroundSelected = -1;  // items each side of the selected one showing their contents; negative: all
  float maxSnapDistance = 0;                    // farthest distance at which a drag end snaps; 0 or less: always
  bool inertiaWhenNotSnapped = true;            // the scroll view's inertia after a drag end that does not snap
  int startingIndex = 0;                        // the first selection; follows every centred index
  int scrollIndexBiasTop = 0;                   // items at the start that the nearest-item search skips
  int scrollIndexBiasBottom = 0;                // items at the end that the nearest-item search skips
  std::string scrollStartSoundFXId;             // played when a drag begins
  std::string scrollStopSoundFXId;              // played when the centring completes
  std::string scrollMoveSoundFXId;              // played when a drag ends
  engine::Event<> startedScrolling;             // a drag begins, or an index scroll
  ScrollSnapperEvent startingToCenterTo;        // centring on the item begins
  ScrollSnapperEvent centeredTo;                // the item is centred

  // Run-time state.
  std::string rememberSelectionKey;                     // the stored-preference key
  std::vector<engine::Ref<ScrollSnapTarget>> targets;   // the items in hierarchy order; index = place here
  engine::Ref<engine::RectTransform> contentUiRect;     // the scroll view's content
  engine::Vector2 targetPosition;                       // content anchored position that centres target
  engine::Vector2 startingPosition;                     // content anchored position this frame
  float currentProgress = 0;                            // easing progress, 0 to 1
  engine::Ref<ScrollSnapTarget> target;                 // the item being centred or last centred
  int currentPositionIndex = 0;
  bool dragging = false;
  bool movingToPosition = false;
  engine::Vector3 scrollStartPosition;                  // content world position when the drag began
  double scrollStartTime = 0;                           // real seconds when the drag began (double: sessions run long)
  bool initialSelectionDone = false;
  engine::Ref<engine::ScrollRect> scrollRect;           // the scroll view on this object
  int scrollToClosestTargetOnNextFrame = -1;            // countdown to a snap; -1 when idle

  void onBeginDrag(engine::PointerEventData& e) override;
  void onEndDrag(engine::PointerEventData& e) override;

  // Re-collects the items; false keeps the position and snaps to the nearest item shortly.
  void refreshTargets(bool runInitialSelection);
  // Centres the item at an index, wrapping once past either end; stores the selection.
  void scrollTo(int step);
  // Makes the first item whose object has this name the selection, centred on the next frame.
  void scrollTo(std::string_view objName);
  void scrollToLeft(int steps);
  void scrollToRight(int steps);
  // The nearest item left / right of the current one by world x (wrapping to the far end).
  void scrollToLeftBasedOnXCoord();
  void scrollToRightBasedOnXCoord();
  void scrollToLeftestBasedOnXCoord();
  void scrollToRightestBasedOnXCoord();
  // Centres the item nearest to the view's centre (the selection is not stored).
  ScrollSnapTarget* scrollToClosestTarget();
  // scrollToClosestTarget on the third frame from now.
  void scrollToClosestTargetDelayed() { scrollToClosestTargetOnNextFrame = 2; }
  void rememberCurrentSelection();
  // Starts centring on the item.
  void CenterTargetOnRect(ScrollSnapTarget* t);
  // The item nearest to the point (none for an empty list) and its distance in dist.
  ScrollSnapTarget* findClosestTarget(engine::Vector3 worldCenter, float& dist);
  // The world centre of this object's rectangle; re-reads the content rectangle.
  engine::Vector3 getWorldScrollRectCenter();

  void awake() override;
  void onEnable() override;
  void update() override;

private:
  void setTargetPosition(ScrollSnapTarget* t);
  void applyVisibilityWindow(int index);
  void showAllContents();
  int indexOf(const ScrollSnapTarget* t) const;
  int countTargets() const { return int(targets.size()); }
  void playSound(const std::string& id) const;
  engine::Vector3 contentWorldPosition() const;
  // The reference x of the coordinate moves and the chosen index (-1: none).
  float currentX();
  void scrollToByX(bool left, bool extreme);

  bool _collected = false;  // the items were collected from a content rectangle
};
