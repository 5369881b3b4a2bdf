#include "game/Autoplay.h"

#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterRunLinks.h"
#include "physics/obstacles/Platform.h"

using namespace engine;

TW_REGISTER(Autoplay) {
  r.field("reach", &Autoplay::reach);
  r.field("repressFrames", &Autoplay::repressFrames);
}

namespace {

float distanceToTop(Vector2 p, const Autoplay::Candidate& c) {
  float x = Mathf::clamp(p.x, c.min.x, c.max.x);
  return std::hypot(p.x - x, p.y - c.max.y);
}

}  // namespace

int Autoplay::chooseTarget(Vector2 foot, float reach, float viewTop, const std::vector<Candidate>& candidates) {
  const float step = 0.2f;  // a top barely above the foot is landed on, not bounced up to
  int above = -1, below = -1;
  float bestAbove = std::numeric_limits<float>::infinity(), bestBelow = bestAbove;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    float d = distanceToTop(foot, c);
    if (c.max.y > foot.y + step) {
      if (c.max.y - foot.y <= reach && c.max.y <= viewTop && d < bestAbove) {
        bestAbove = d;
        above = int(i);
      }
    } else if (d < bestBelow) {
      bestBelow = d;
      below = int(i);
    }
  }
  return above >= 0 ? above : below;
}

float Autoplay::aimX(Vector2 foot, const Candidate& target, float viewMinX, float viewMaxX) {
  if (foot.y >= target.max.y) {
    // Its inner end (nearer the middle of the view), where the pet comes from; a point fixed on
    // the platform, so the pet's own drift does not carry the aim along.
    const float inset = std::min(0.45f, 0.5f * (target.max.x - target.min.x));
    const float middle = 0.5f * (viewMinX + viewMaxX);
    return 0.5f * (target.min.x + target.max.x) < middle ? target.max.x - inset : target.min.x + inset;
  }
  // The middle of the free room beside it: over the platform below that the pet rises from,
  // not on that platform's corner, where a bounce goes sideways.
  const float leftRoom = target.min.x - viewMinX, rightRoom = viewMaxX - target.max.x;
  return leftRoom > rightRoom ? 0.5f * (viewMinX + target.min.x) : 0.5f * (target.max.x + viewMaxX);
}

std::vector<Autoplay::Candidate> Autoplay::platformsInView(const Camera& camera) {
  const float minWidth = 1.0f;
  float halfH = camera.orthographicSize;
  float halfW = halfH * camera.aspect();
  Vector3 c = camera.transform()->position();
  std::vector<Candidate> out;
  for (Collider2D* collider : Physics2D::overlapBoxAll(Vector2(c.x, c.y), Vector2(2 * halfW, 2 * halfH), 0.0f)) {
    if (!collider || collider->isTrigger()) continue;
    Platform* platform = collider->getComponentInParent<Platform>();
    if (!platform || !platform->bouncable || platform->isVertical()) continue;
    Bounds b = collider->bounds();
    // Chests and springs are platforms too, but too small to aim for.
    if (b.max().x - b.min().x < minWidth) continue;
    out.push_back({Vector2(b.min().x, b.min().y), Vector2(b.max().x, b.max().y), collider});
  }
  return out;
}

void Autoplay::update() {
  GameManagerBase* game = GameManagerBase::i();
  CustomGameplayRunner* runner = CustomGameplayRunner::i();
  CharacterMain* pet = runner ? runner->player.get() : nullptr;
  Camera* camera = CharacterRunLinks::gameCamera();
  if (!game || !game->inGame || !pet || !camera) {
    release();
    return;
  }
  Vector3 petPos = pet->transform()->position();
  Rigidbody2D* body = pet->rigidbody2d.get();
  Vector3 footPos = pet->stickBalancePoint ? pet->stickBalancePoint->position() : petPos;
  // The foot's height and the body's x: a pet leaning as it moves swings its foot sideways.
  Vector2 foot(petPos.x, footPos.y);
  float jump = reach;
  if (jump <= 0.0f) {
    // Rise of a full bounce, v^2 / 2g, with a margin for the sideways push.
    float g = std::fabs(Physics2D::gravity().y);
    if (body) g *= body->gravityScale();
    jump = g > 0.0f ? 0.8f * CharacterMain::bouncePower * CharacterMain::bouncePower / (2.0f * g) : 3.0f;
  }
  float viewTop = camera->transform()->position().y + camera->orthographicSize;
  std::vector<Candidate> platforms = platformsInView(*camera);
  const float vy = body ? body->velocity().y : 0.0f;
  const bool bounced = _lastVelocityY <= 0.0f && vy > 0.0f;
  _lastVelocityY = vy;
  int target = -1;
  for (size_t i = 0; i < platforms.size(); ++i)
    if (platforms[i].collider == _target) target = int(i);
  // A fresh choice at each bounce, when the target left the view, or when the pet fell past it.
  const float missBy = 0.3f;
  if (target < 0 || bounced || (vy < 0.0f && foot.y < platforms[size_t(target)].max.y - missBy)) {
    target = chooseTarget(foot, jump, viewTop, platforms);
    _target = target >= 0 ? platforms[size_t(target)].collider : nullptr;
  }
  float steerX = petPos.x;
  if (target >= 0) {
    const float halfW = camera->orthographicSize * camera->aspect();
    const float cx = camera->transform()->position().x;
    steerX = Autoplay::aimX(foot, platforms[size_t(target)], cx - halfW, cx + halfW);
  }

  Vector3 petScreen = camera->worldToScreenPoint(petPos);
  Vector3 aimScreen = camera->worldToScreenPoint(Vector3(steerX, petPos.y, petPos.z));
  Vector2 aim(aimScreen.x, aimScreen.y);
  if (!_holding || ++_heldFrames >= repressFrames) {
    // Pressing where the pet is makes the finger's offset from it zero.
    if (_holding) Input::queuePointer(0, false, _pointer);
    _pointer = Vector2(petScreen.x, petScreen.y);
    Input::queuePointer(0, true, _pointer);
    _holding = true;
    _heldFrames = 0;
    return;
  }
  if (aim != _pointer) {
    _pointer = aim;
    Input::queuePointerMove(aim);
  }
}

void Autoplay::onDisable() { release(); }

void Autoplay::release() {
  _target = nullptr;
  _lastVelocityY = 0.0f;
  if (!_holding) return;
  Input::queuePointer(0, false, _pointer);
  _holding = false;
}
