/*
 * Turns an amount into a handful of marks that fly between two areas and report back as they land.
 * flyMarks checks the request, splits the amount with shares and calls flyMark once per mark with
 * random end points. flyMark copies the template, fills the copy in, starts its tweens and
 * schedules its removal. The areas are state for one flight, so they must be set before each call
 * of flyMarks. Arrivals come later through FlyingMark, or at once when there is no template.
 */
#include "ui/marks/MarkAnimator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "ui/marks/FlyingMark.h"

using namespace engine;

TW_REGISTER(MarkAnimator) {
  r.field("markProto", &MarkAnimator::markProto);
  r.field("markScale", &MarkAnimator::markScale);
  r.field("showAmountForOne", &MarkAnimator::showAmountForOne);
  r.field("addEasing", &MarkAnimator::addEasing);
  r.field("decEasing", &MarkAnimator::decEasing);
  r.field("alphaEasing", &MarkAnimator::alphaEasing);
  r.field("commodityThrowAwayArea", &MarkAnimator::commodityThrowAwayArea);
}

// Shared by all animators; each awake that finds a canvas overwrites it.
UIArea MarkAnimator::DEFAULT_TARGET_AREA;

void MarkAnimator::awake() {
  if (Canvas* canvas = Canvas::findFor(gameObject())) DEFAULT_TARGET_AREA = UIArea().setAsMousePoint(canvas, 50);
  else Log::warning("MarkAnimator: Canvas not found!");
  if (RectTransform* r = commodityThrowAwayArea.get()) commodityThrowAwayUIArea = UIArea().setAsRect(r);
  // The template only serves copies.
  if (GameObject* proto = markProto.get()) proto->setActive(false);
}

MarkAnimator& MarkAnimator::setTargetArea(const UIArea& area) {
  targetArea = area;
  return *this;
}

MarkAnimator& MarkAnimator::setContainerArea(const UIArea& area) {
  containerArea = area;
  return *this;
}

void MarkAnimator::resetAreas() {
  targetArea = UIArea();
  containerArea = UIArea();
}

int MarkAnimator::flyMarks(std::shared_ptr<Sprite> sprite, float amount, int markAmount, float timeMultiply, Arrival onArrive) {
  // Both ends are for this one flight: an early return clears them too, or the next caller that
  // sets only one end would fly from a stale one.
  // An animator off screen or going with its scene makes no marks that would never be seen.
  if (amount == 0 || !std::isfinite(amount) || containerArea.type() == UIArea::AreaType::NONE ||
      !gameObject()->activeInHierarchy() || gameObject()->isDestroyPending()) {
    resetAreas();
    return 0;
  }
  // Only the target has a fallback; a flight without a container area was turned away above.
  if (targetArea.type() == UIArea::AreaType::NONE) targetArea = DEFAULT_TARGET_AREA;
  // An amount of 2.5 with markAmount 6 gives 2 marks, and -3 gives 3. Never having more marks than
  // whole units keeps a zero share out, except for amounts past int's range. A markAmount of zero
  // or less ends in the return below.
  float n = std::trunc(std::min(static_cast<float>(markAmount), std::fabs(amount)));
  // Below one unit (or no marks asked for) there is nothing to divide among.
  if (!(n >= 1)) {
    resetAreas();
    return 0;
  }
  int count = static_cast<int>(n);
  const std::vector<int> worth = shares(amount, count);
  // One counter for the whole flight, kept alive by the callbacks that hold it. It rises on
  // arrival, so the number follows the order of landing, not of creation.
  auto arrivedSoFar = std::make_shared<int>(0);
  for (int i = 0; i < count; ++i) {
    const int share = worth[size_t(i)];
    Vector3 p = targetArea.getRandomPointInside(_random);
    Vector3 q = containerArea.getRandomPointInside(_random);
    // Keeps both ends in the canvas plane, since the start position is set with its z.
    p.z = q.z = 0;
    std::function<void()> arrival;
    if (onArrive)
      arrival = [onArrive, arrivedSoFar, count, share] { onArrive(++*arrivedSoFar, count, share); };
    if (amount >= 0) flyMark(sprite, share, p, q, timeMultiply, std::move(arrival));
    else flyMark(sprite, share, q, p, timeMultiply, std::move(arrival));
  }
  resetAreas();
  return count;
}

// Works for losses too: -7 in 3 gives -2 each with -1 left over, so the marks are worth -3, -2 and
// -2.
std::vector<int> MarkAnimator::shares(float amount, int count) {
  if (count < 1) return {};
  // Whole units only: a fraction of a unit shows on no mark. Past int's range nothing is split.
  double units = std::trunc(double(amount));
  // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0
  // before the integer cast.
  if (!(std::fabs(units) <= double(std::numeric_limits<int>::max()))) units = 0;
  const long long total = static_cast<long long>(units);
  const long long each = total / count;  // towards zero, as the remainder's sign follows the total
  long long rest = total % count;
  std::vector<int> out(static_cast<size_t>(count), static_cast<int>(each));
  // The remainder is smaller in size than count, so the index stays inside the vector.
  for (size_t i = 0; rest != 0; ++i, rest += rest > 0 ? -1 : 1) out[i] += rest > 0 ? 1 : -1;
  return out;
}

std::string MarkAnimator::markText(int share) const {
  // Losses bring their own minus sign, and zero gets no plus.
  if (share <= 0) return std::to_string(share);
  if (share == 1 && !showAmountForOne) return {};
  return cat("+", share);
}

bool MarkAnimator::anyInFlight() const {
  for (size_t i = 0; i < gameObject()->childCount(); ++i) {
    GameObject* mark = gameObject()->child(i);
    // The template may be among the children and is not a flight; copies without a FlyingMark are
    // not counted.
    if (mark != markProto.get() && mark->activeSelf() && mark->getComponent<FlyingMark>()) return true;
  }
  return false;
}

GameObject* MarkAnimator::flyMark(std::shared_ptr<Sprite> sprite, int share, Vector3 from, Vector3 to, float timeMultiply,
                                  std::function<void()> onArrive) {
  GameObject* proto = markProto.get();
  if (!proto) {
    // Nothing flies, but whoever waits for the mark is told at once.
    if (onArrive) onArrive();
    return nullptr;
  }
  GameObject* mark = instantiate(proto, gameObject());
  mark->transform()->setLocalRotation(Quaternion::identity());
  mark->transform()->setLocalScale(markScale);
  RectTransform* rect = RectTransform::of(mark);
  // The tween below is given only its end, so the mark has to stand at its start first.
  if (rect) rect->setAnchoredPosition3D(from);
  FlyingMark* flying = mark->getComponent<FlyingMark>();
  if (flying) {
    if (Image* icon = flying->icon.get()) {
      icon->sprite = std::move(sprite);
      icon->setColor(Color::white());
    }
    if (Text* text = flying->text.get()) {
      std::string shown = markText(share);
      if (shown.empty()) text->gameObject()->setActive(false);
      else text->setText(shown);
    }
    flying->onArrive = std::move(onArrive);
  }
  mark->setActive(true);
  // With timeMultiply 2, a draw of 0.4 gives (1 + 0.4 * 0.75) * 2 = 2.6 seconds. The delay is not
  // scaled by timeMultiply.
  float duration = (FLYING_TIME + _random.value() * FLYING_TIME_VARIATION) * timeMultiply;
  float delay = _random.value() * START_TIME_VARIATION;
  if (rect) {
    Tween::anchoredPosition(mark, Vector2(to.x, to.y), duration).setDelay(delay).setEase(share > 0 ? addEasing : decEasing);
    Tween::alpha(mark, 0, duration).setDelay(delay).setEase(alphaEasing);
  }
  // Timed for the end of the tweens, delay included. dispose reports the arrival before it
  // destroys the mark; a copy without a FlyingMark is just destroyed.
  if (flying) flying->invoke("dispose", duration + delay);
  else Object::destroy(mark, duration + delay);
  return mark;
}
