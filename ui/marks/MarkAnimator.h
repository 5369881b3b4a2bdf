#pragma once
// The scene-wide flyer of the small marks that show a gain or a payment: copies of a mark
// template fly between two areas, fading as they go. A caller sets the two ends just before a
// flight (setTargetArea: where the event happened, setContainerArea: the counter); every call
// of flyMarks clears both, whatever it flew, so a later flight never reuses a stale end.
//
// The commodity forms live with the commodities (Currency::flyMarks); here the flight takes
// the sprite of the marks.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Singleton.h"
#include "ui/marks/UIArea.h"

class MarkAnimator : public SingletonBehaviour<MarkAnimator> {
  TW_CLASS(MarkAnimator, engine::Behaviour)
public:
  static constexpr float FLYING_TIME = 1;
  static constexpr float FLYING_TIME_VARIATION = 0.75f;
  static constexpr float START_TIME_VARIATION = 0;
  // Around the pointer on the animator's canvas: the start of marks whose caller set no target.
  static UIArea DEFAULT_TARGET_AREA;

  // Template of a mark (with a FlyingMark); copies are made under the animator's object.
  engine::Ref<engine::GameObject> markProto;
  engine::Vector3 markScale{1, 1, 1};
  // A mark worth 1 shows its "+1" too.
  bool showAmountForOne = false;
  engine::Ease addEasing = engine::Ease::InOutQuad;
  engine::Ease decEasing = engine::Ease::InOutQuad;
  engine::Ease alphaEasing = engine::Ease::InQuad;
  // Where thrown-away marks go; optional.
  engine::Ref<engine::RectTransform> commodityThrowAwayArea;
  UIArea commodityThrowAwayUIArea;
  // The two ends of the next flight.
  UIArea targetArea;
  UIArea containerArea;

  // Called with the mark's number (1 = the first to arrive of the flight), the flight's count
  // and what the arriving mark is worth.
  using Arrival = std::function<void(int arrived, int count, int share)>;

  void awake() override;
  MarkAnimator& setTargetArea(const UIArea& area);
  MarkAnimator& setContainerArea(const UIArea& area);
  // Flies trunc(min(markAmount, |amount|)) marks sharing the amount's whole units (see
  // shares): a gain from the target area to the container area, a loss back. Returns how many
  // flew; both areas are reset in any case.
  int flyMarks(std::shared_ptr<engine::Sprite> sprite, float amount, int markAmount, float timeMultiply,
               Arrival onArrive = {});
  // One mark from `from` to `to` (canvas points); the mark's object, or null without a template.
  engine::GameObject* flyMark(std::shared_ptr<engine::Sprite> sprite, int share, engine::Vector3 from, engine::Vector3 to,
                              float timeMultiply, std::function<void()> onArrive = {});

  // What each of `count` marks of a flight is worth: the amount's whole units split as evenly
  // as they go, the first marks one unit more, so that the marks add up to it (200 in 6:
  // 34, 34, 33, 33, 33, 33). Empty for a count below 1.
  static std::vector<int> shares(float amount, int count);
  // Some mark is still flying.
  bool anyInFlight() const;
  // The marks' text for a share: "+4", "-1"; empty when a mark worth 1 shows no text.
  std::string markText(int share) const;
  // The flights' own random numbers: marks never draw from the game's sequence, which a replay
  // repeats.
  engine::Random& random() { return _random; }

private:
  void resetAreas();
  engine::Random _random{0x6d61726bULL};
};
