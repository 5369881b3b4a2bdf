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

int Autoplay::chooseTarget(Vector2 pet, float reach, float viewTop, const std::vector<Candidate>& candidates) {
  int above = -1, below = -1;
  float bestAbove = std::numeric_limits<float>::infinity(), bestBelow = bestAbove;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    float d = distanceToTop(pet, c);
    if (c.max.y > pet.y) {
      if (c.max.y - pet.y <= reach && c.max.y <= viewTop && d < bestAbove) {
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

float Autoplay::aimX(Vector2 pet, const Candidate& target, float viewMinX, float viewMaxX) {
  if (pet.y >= target.max.y) return 0.5f * (target.min.x + target.max.x);
  const float margin = 0.6f;  // about the pet's half width, so it clears the edge
  const float leftRoom = target.min.x - viewMinX, rightRoom = viewMaxX - target.max.x;
  return leftRoom > rightRoom ? target.min.x - std::min(margin, 0.5f * leftRoom)
                              : target.max.x + std::min(margin, 0.5f * rightRoom);
}

std::vector<Autoplay::Candidate> Autoplay::platformsInView(const Camera& camera) {
  float halfH = camera.orthographicSize;
  float halfW = halfH * camera.aspect();
  Vector3 c = camera.transform()->position();
  std::vector<Candidate> out;
  for (Collider2D* collider : Physics2D::overlapBoxAll(Vector2(c.x, c.y), Vector2(2 * halfW, 2 * halfH), 0.0f)) {
    if (!collider || collider->isTrigger()) continue;
    Platform* platform = collider->getComponentInParent<Platform>();
    if (!platform || !platform->bouncable || platform->isVertical()) continue;
    Bounds b = collider->bounds();
    out.push_back({Vector2(b.min().x, b.min().y), Vector2(b.max().x, b.max().y)});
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
  float jump = reach;
  if (jump <= 0.0f) {
    // Rise of a full bounce, v^2 / 2g, with a margin for the sideways push.
    float g = std::fabs(Physics2D::gravity().y);
    if (Rigidbody2D* body = pet->rigidbody2d.get()) g *= body->gravityScale();
    jump = g > 0.0f ? 0.8f * CharacterMain::bouncePower * CharacterMain::bouncePower / (2.0f * g) : 3.0f;
  }
  float viewTop = camera->transform()->position().y + camera->orthographicSize;
  std::vector<Candidate> platforms = platformsInView(*camera);
  int target = chooseTarget(Vector2(petPos.x, petPos.y), jump, viewTop, platforms);
  float steerX = petPos.x;
  if (target >= 0) {
    const float halfW = camera->orthographicSize * camera->aspect();
    const float cx = camera->transform()->position().x;
    steerX = Autoplay::aimX(Vector2(petPos.x, petPos.y), platforms[size_t(target)], cx - halfW, cx + halfW);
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
  if (!_holding) return;
  Input::queuePointer(0, false, _pointer);
  _holding = false;
}
