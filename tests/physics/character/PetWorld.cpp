/*
 * Builds the world the pet tests run in and moves its time forward. SetUp starts an engine with
 * input and physics, then a scene with camera, running game, HUD and a characters container whose
 * state changes are copied into announced. Tests add a pet and boxes and advance by physics steps
 * or by frames, both of which go through Engine::step. SetUp and TearDown can be called again as a
 * pair within one test to get a fresh world.
 */
#include "PetWorld.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Screen.h"
#include "gameplay/startup/GameHud.h"
#include "physics/support/TestPet.h"

namespace pettest {

using namespace engine;

void PetWorld::SetUp() {
  announced.clear();
  engine_ = std::make_unique<Engine>();
  // Input and Screen are static, so what an earlier test left in them would carry over; TearDown
  // resets them as well.
  Input::reset();
  Screen::reset();
  input = std::make_unique<InputModule>();
  physics = std::make_unique<Physics2DModule>();
  engine_->addModule(input.get());
  engine_->addModule(physics.get());
  SceneManager::createScene("PetWorld");

  GameObject* cam = GameObject::create("Camera");
  cam->transform()->setPosition(Vector3(0, 0, 10));
  camera = cam->addComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5.0f;

  game = GameObject::create("Game")->addComponent<GameManagerBase>();
  game->inGame = true;

  hud = GameObject::create("Hud");
  // The HUD stays inactive until displays is filled, so GameHud first becomes active with both
  // entries in its list.
  hud->setActive(false);
  auto* h = hud->addComponent<GameHud>();
  for (const char* name : {"OutOfScreenInfo", "HighDropInfo"}) h->displays.emplace_back(GameObject::create(name, hud));
  hud->setActive(true);

  container = GameObject::create("Characters")->addComponent<CharactersContainer>();
  container->onCharacterStateChanged.addPermanentListener([this](CharacterBase* c) { announced.push_back(c->currentState); });
}

void PetWorld::TearDown() {
  Input::reset();
  Screen::reset();
  physics.reset();
  input.reset();
  engine_.reset();
}

CharacterMain* PetWorld::makePet(Vector2 position) {
  return physicstest::makeTestPet(position, 1.0f);
}

GameObject* PetWorld::box(const std::string& name, Vector2 position, Vector2 size, bool trigger) {
  GameObject* o = GameObject::create(name);
  o->transform()->setPosition(Vector3(position.x, position.y, 0));
  auto* c = o->addComponent<BoxCollider2D>();
  c->setSize(size);
  c->setIsTrigger(trigger);
  return o;
}

void PetWorld::steps(int n) {
  int64_t target = physics->stepCount() + n;
  // Frames and physics steps need not match one to one, so the loop watches the step counter. The
  // guard ends it after 100000 frames if physics stands still, and the caller then gets fewer
  // steps than it asked for.
  for (int guard = 0; physics->stepCount() < target && guard < 100000; ++guard) engine_->step();
}

void PetWorld::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

std::vector<Sample> PetWorld::record(CharacterMain* pet, int n) {
  std::vector<Sample> out;
  for (int i = 0; i < n; ++i) {
    steps(1);
    Rigidbody2D* body = pet->rigidbody2d.get();
    out.push_back({body->position(), body->velocity()});
  }
  return out;
}

float PetWorld::screenX(float x) const { return camera->worldToScreenPoint(Vector3(x, 0, 0)).x; }

float PetWorld::worldX(float x) const { return camera->screenToWorldPoint(Vector3(x, 0, 0)).x; }

bool PetWorld::hudShows(const std::string& display) const {
  GameObject* d = hud->findChild(display);
  // A display that is not found counts as not shown, so a misspelt name reads as false.
  return d && d->activeSelf();
}

}  // namespace pettest
