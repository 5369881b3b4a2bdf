/*
 * Keeps the resting state of each recorded element and builds the entry tweens that lead back to
 * it. createInitialStateFor must see an element at rest before initTweenFor first displaces it,
 * because both the tweens' end values and returnInitialStateFor rely on that record. initTweenFor
 * picks the settings by depth, cancels the element's earlier tween and dispatches by method name;
 * the chosen method moves the element to its start pose at once and tweens it home. The methods
 * read their settings through _currentSettings, which is set only during that dispatch.
 */
#include "ui/anim/AutoUIAnimator.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/UICast.h"
#include "framework/core/PrintHierarchy.h"
#include "ui/anim/AutoUIAnimationSettings.h"

using namespace engine;

TW_REGISTER_AS(AutoUIAnimator::DepthSettings, "AutoUIAnimator.DepthSettings") {
  r.field("easing", &AutoUIAnimator::DepthSettings::easing);
  r.field("method", &AutoUIAnimator::DepthSettings::method);
  r.field("methodName", &AutoUIAnimator::DepthSettings::methodName);
  r.field("time", &AutoUIAnimator::DepthSettings::time);
  r.field("effectScale", &AutoUIAnimator::DepthSettings::effectScale);
}

TW_REGISTER(AutoUIAnimator) { r.field("depthSettings", &AutoUIAnimator::depthSettings); }

namespace {

// Up to this many entry tweens run at once without the tween list growing.
constexpr int kTweenRoom = 500;

std::string pathOf(const GameObject* object) { return object ? PrintHierarchy::ForTransform(object->transform()) : "(none)"; }

}  // namespace

std::string AutoUIAnimator::methodNameOf(AnimMethod method) {
  switch (method) {
    case AnimMethod::None: return "useAnimMethodNone";
    case AnimMethod::Slide: return "useAnimMethodSlide";
    case AnimMethod::Rotate: return "useAnimMethodRotate";
    case AnimMethod::Scale: return "useAnimMethodScale";
    case AnimMethod::Alpha: return "useAnimMethodAlpha";
  }
  // A value outside the enum gives a name that matches no branch in initTweenFor, which logs it as
  // an error.
  return "useAnimMethod" + std::to_string(int(method));
}

void AutoUIAnimator::awake() { init(); }
void AutoUIAnimator::onEnable() { init(); }

// Called from both awake and onEnable, so whichever comes first does the work. Until it has run,
// recording, tweening and restoring are all refused through _ready.
void AutoUIAnimator::init() {
  if (_ready) return;
  Tween::reserve(kTweenRoom);
  // Overwrites whatever methodName held before. Dispatch goes by this name, so a later change of
  // method alone does not select another tween; only None is tested on method itself.
  for (DepthSettings& s : depthSettings) s.methodName = methodNameOf(s.method);
  _ready = true;
}

// A lookup can erase: an entry whose element is gone, or whose rect belongs to another object, is
// dropped and counts as not recorded.
AutoUIAnimator::ElementState* AutoUIAnimator::stateOf(const GameObject* object) {
  auto it = _initialStates.find(object);
  if (it == _initialStates.end()) return nullptr;
  // Another object may live at a dead element's address.
  RectTransform* rt = it->second.rt.get();
  if (!rt || rt->gameObject() != object) {
    _initialStates.erase(it);
    return nullptr;
  }
  return &it->second;
}

bool AutoUIAnimator::createInitialStateFor(GameObject* object, int depth) {
  // The depth indexes depthSettings: with two entries, depths 0 and 1 are accepted and 2 is
  // refused.
  if (!_ready || !object || depth < 0 || depth >= int(depthSettings.size())) return false;
  // The first record wins. Taking it again while an entry runs would store a displaced pose as the
  // resting one.
  if (stateOf(object)) {
    Log::info(cat("Auto Animator already contains state for: ", object->name()));
    return true;
  }
  auto* rt = object->getComponent<RectTransform>();
  // Without a RectTransform nothing is recorded, yet the result is true; later calls find no state
  // and leave the object alone.
  if (!rt) return true;
  ElementState s;
  s.rt = Ref<RectTransform>(rt);
  s.place = rt->anchoredPosition3D();
  s.rect = rt->rect();
  s.rotation = object->transform()->localEulerAngles().z;
  s.scale = object->transform()->localScale();
  s.worldPosition = object->transform()->position();
  if (auto* image = object->getComponent<Image>()) {
    s.img = Ref<Image>(image);
    s.alpha = image->color().a;
  }
  // The middle of the anchors decides the side, with y tested before x. Anchors (0,1) to (1,1)
  // give (0.5,1), so TOP; a point anchor at (1,0.5) gives RIGHT; the corner (1,0) counts as
  // BOTTOM.
  const Vector2 c = (rt->anchorMin() + rt->anchorMax()) * 0.5f;
  // Anything not on an edge (the centre included) comes from the top.
  if (c.y == 1) s.type = AnimPosition::TOP;
  else if (c.y == 0) s.type = AnimPosition::BOTTOM;
  else if (c.x == 1) s.type = AnimPosition::RIGHT;
  else if (c.x == 0) s.type = AnimPosition::LEFT;
  else s.type = AnimPosition::TOP;
  _initialStates[object] = s;
  return true;
}

bool AutoUIAnimator::initTweenFor(GameObject* object, int depth) {
  if (!_ready || depth < 0 || depth >= int(depthSettings.size())) return false;
  ElementState* state = stateOf(object);
  if (!state) return true;
  const DepthSettings& s = depthSettings[size_t(depth)];
  // Tested before the stayStill setting, so at a depth with None even a stayStill element gets no
  // tween.
  if (s.method == AnimMethod::None) return false;
  // Also empties the handle, so a method that starts no tween leaves it empty for the test after
  // the dispatch.
  state->cancelCurrentTween();
  _currentSettings = &s;
  // Named without a copy: every element of a screen comes through here when it shows.
  std::string named;
  std::string_view method = s.methodName;
  if (method.empty()) method = named = methodNameOf(s.method);
  if (auto* settings = classComponent<AutoUIAnimationSettings>(object); settings && settings->stayStill)
    method = "useAnimMethodStayStill";
  if (method == "useAnimMethodSlide") useAnimMethodSlide(*state);
  else if (method == "useAnimMethodRotate") useAnimMethodRotate(*state);
  else if (method == "useAnimMethodScale") useAnimMethodScale(*state);
  else if (method == "useAnimMethodAlpha") useAnimMethodAlpha(*state);
  else if (method == "useAnimMethodStayStill") useAnimMethodStayStill(*state);
  else Log::error(cat("AutoUIAnimator: there is no tween method ", method));
  _currentSettings = nullptr;
  if (state->currentTween) {
    // The state may move in the map only when entries are added, never while a tween runs
    // from this call; the object key finds it again either way.
    Ref<GameObject> key(object);
    // The tween can outlast the animator or the element, so the callback holds refs and looks the
    // state up again instead of keeping a pointer to it.
    Ref<AutoUIAnimator> self(this);
    state->currentTween.setOnComplete([self, key] {
      AutoUIAnimator* animator = self.get();
      GameObject* o = key.get();
      if (!animator || !o) return;
      if (ElementState* st = animator->stateOf(o)) st->tweenEnded();
    });
  }
  return true;
}

void AutoUIAnimator::ElementState::cancelCurrentTween() {
  if (currentTween && currentTween.isRunning()) {
    GameObject* target = currentTween.target();
    GameObject* own = rt ? rt->gameObject() : nullptr;
    // A tween that drives another object is logged and left running; this state drops its handle
    // in either case.
    if (target != own) {
      Log::error(cat("Active tween ", currentTween.id, "(", pathOf(target), ") does not belong to ", pathOf(own), "!"));
    } else {
      // Cleared before the cancel, so that cancelling cannot run the completion callback on a
      // state that is about to be reused.
      currentTween.setOnComplete(nullptr);
      Tween::cancel(currentTween.id, false);
    }
  }
  currentTween = TweenHandle();
}

// Writes back position, rotation, scale and alpha whichever method moved the element; depth serves
// only for the range test.
void AutoUIAnimator::returnInitialStateFor(GameObject* object, int depth) {
  if (!_ready || depth < 0 || depth >= int(depthSettings.size())) return;
  ElementState* state = stateOf(object);
  if (!state) return;
  RectTransform* rt = state->rt.get();
  if (!rt) return;
  // A running entry would move the element on after this.
  state->cancelCurrentTween();
  // The anchored position is the place in the layout; the recorded world position is not
  // written back, since it is stale once the canvas was laid out again (a new screen size, or
  // a record taken before the canvas scaler ran) and would move the element off its place.
  rt->setAnchoredPosition3D(state->place);
  // Only the z angle is recorded, so x and y are set to 0.
  object->transform()->setLocalEulerAngles(Vector3(0, 0, state->rotation));
  object->transform()->setLocalScale(state->scale);
  if (Image* image = state->img.get()) {
    // Starts from the present colour, so a tint changed while the element was shown is kept and
    // only alpha goes back.
    Color c = image->color();
    c.a = state->alpha;
    image->setColor(c);
  }
}

void AutoUIAnimator::useAnimMethodSlide(ElementState& state) {
  RectTransform* rt = state.rt.get();
  if (!rt || !_currentSettings) return;
  const float e = _currentSettings->effectScale.value();
  const float d = _currentSettings->time.value();
  Vector3 start = state.place;
  // The shift is a multiple of the element's own size: at TOP with a place y of -50, a height of
  // 100 and an effect scale of 1, it starts at y 50 and slides down to -50.
  switch (state.type) {
    case AnimPosition::TOP: start.y += e * state.rect.height; break;
    case AnimPosition::BOTTOM: start.y -= e * state.rect.height; break;
    case AnimPosition::LEFT: start.x -= e * state.rect.width; break;
    case AnimPosition::RIGHT: start.x += e * state.rect.width; break;
    case AnimPosition::CENTER: break;
  }
  rt->setAnchoredPosition3D(start);
  // The tween covers x and y only; z is already right, since start was copied from the resting
  // place.
  state.currentTween = Tween::anchoredPosition(rt->gameObject(), Vector2(state.place.x, state.place.y), d);
  state.currentTween.setEase(_currentSettings->easing);
}

void AutoUIAnimator::useAnimMethodRotate(ElementState& state) {
  RectTransform* rt = state.rt.get();
  if (!rt || !_currentSettings) return;
  const float e = _currentSettings->effectScale.value();
  const float d = _currentSettings->time.value();
  // An effect scale of 1 means 30 degrees: an element resting at 10 with a scale of 2 starts at 70
  // and turns back to 10.
  rt->transform()->setLocalEulerAngles(Vector3(0, 0, state.rotation + e * 30));
  state.currentTween = Tween::rotateZ(rt->gameObject(), state.rotation, d);
  state.currentTween.setEase(_currentSettings->easing);
}

void AutoUIAnimator::useAnimMethodScale(ElementState& state) {
  RectTransform* rt = state.rt.get();
  if (!rt || !_currentSettings) return;
  const float e = _currentSettings->effectScale.value();
  const float d = _currentSettings->time.value();
  // An effect scale of 0.2 starts a unit-sized element at 0.8. Above 1 the factor turns negative,
  // and the test below starts the element at zero instead of mirrored.
  Vector3 start = state.scale * (1 - e);
  if (start.x < 0) start = Vector3::zero();
  rt->transform()->setLocalScale(start);
  state.currentTween = Tween::scale(rt->gameObject(), state.scale, d);
  state.currentTween.setEase(_currentSettings->easing);
}

void AutoUIAnimator::useAnimMethodAlpha(ElementState& state) {
  Image* image = state.img.get();
  // An element with no Image when it was recorded gets no tween from this method.
  if (!image || !_currentSettings) return;
  const float e = _currentSettings->effectScale.value();
  const float d = _currentSettings->time.value();
  Color c = image->color();
  // A resting alpha of 0.8 with an effect scale of 0.25 starts at 0.6; scales above 1 are held at
  // 0.
  c.a = std::max(0.0f, state.alpha * (1 - e));
  image->setColor(c);
  state.currentTween = Tween::alpha(image->gameObject(), state.alpha, d);
  state.currentTween.setEase(_currentSettings->easing);
}

void AutoUIAnimator::useAnimMethodStayStill(ElementState& state) {
  RectTransform* rt = state.rt.get();
  if (!rt || !_currentSettings) return;
  // Held at its anchored place (see returnInitialStateFor for why not the world position).
  rt->setAnchoredPosition3D(state.place);
  // Start and end are the same place, so nothing moves; the tween only keeps the element occupied
  // for the longest time its depth allows.
  state.currentTween =
      Tween::anchoredPosition(rt->gameObject(), Vector2(state.place.x, state.place.y), _currentSettings->time.maxValue());
  state.currentTween.setEase(Ease::Linear);
}
