/*
 * Builds the small runner world that the tests of this fixture share: an engine with 2D physics, a
 * game manager, character creation, a goal, a HUD and the component registry. SetUp links them in
 * dependency order and lets the registry search last, so that it finds what was made before it.
 * Tests then start a run, add boxes and advance the engine frame by frame. TearDown also undoes
 * the settings that are kept outside the engine object.
 */
#include "RunnerFixture.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Text.h"
#include "physics/character/CharacterStateTrigger.h"
#include "physics/character/CharactersContainer.h"

TW_REGISTER_AS(runnertest::TestPetFactory, "RunnerTest.TestPetFactory") {}
TW_REGISTER_AS(runnertest::CreatedWatcher, "RunnerTest.CreatedWatcher") {}

namespace runnertest {

using namespace engine;

// Builds a minimal pet: a body of mass 1 that cannot rotate, a circle collider and a shield child
// that starts inactive. CharacterMain is added once these parts exist, and made counts the pets so
// that a test can tell how many were created.
CharacterBase* TestPetFactory::createCharacter(Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* o = GameObject::create("Pet", parent ? parent->gameObject() : nullptr);
  o->setLayer(kCharacterLayer);
  o->transform()->setPositionAndRotation(position, rotation);
  auto* body = o->addComponent<Rigidbody2D>();
  body->setMass(1.0f);
  body->setFreezeRotation(true);
  o->addComponent<CircleCollider2D>();
  GameObject* shield = GameObject::create("Shield", o);
  shield->setActive(false);
  auto* pet = o->addComponent<CharacterMain>();
  pet->shield = Ref<GameObject>(shield);
  ++made;
  return pet;
}

void RunnerTest::SetUp() {
  // Cleared here and again in TearDown, so that stored values pass neither into a test nor out of
  // it.
  Prefs::deleteAll();
  Layers::setName(kCharacterLayer, "Character");
  Layers::setName(kGhostLayer, "Ghost");
  engine_ = std::make_unique<Engine>();
  physics = std::make_unique<Physics2DModule>();
  engine_->addModule(physics.get());
  // Characters pass through each other and through anything on the ghost layer. TearDown must lift
  // the same two pairs, so a pair added here needs its counterpart there.
  Physics2D::ignoreLayerCollision(kCharacterLayer, kCharacterLayer);
  Physics2D::ignoreLayerCollision(kCharacterLayer, kGhostLayer);
  SceneManager::createScene("RunnerTest");

  game = GameObject::create("Game")->addComponent<GameManagerBase>();
  // Makes runs free, so startRun needs no currency in the scene.
  game->hasToHaveCostOfGameplay = false;

  GameObject* characters = GameObject::create("Characters");
  characters->addComponent<CharactersContainer>();
  GameObject* m = GameObject::create("CharacterManager");
  factory = m->addComponent<TestPetFactory>();
  manager = m->addComponent<CharacterManager>();
  manager->defaultCharacterFactory = Ref<CharacterFactory>(factory);

  goal = GameObject::create("Goal");
  // Kept inactive until the trigger flag and the target state are set, so the goal never takes
  // part as a solid box or with another state.
  goal->setActive(false);
  goal->transform()->setPosition(Vector3(0, 10, 0));
  goal->addComponent<BoxCollider2D>()->setIsTrigger(true);
  goal->addComponent<CharacterStateTrigger>()->state = CharacterBase::State::SUCCESS;
  goal->setActive(true);

  GameObject* h = GameObject::create("Hud");
  // The HUD becomes active only after its completion display is linked.
  h->setActive(false);
  hud = h->addComponent<GameHud>();
  GameObject* b = GameObject::create("Completion", h);
  bar = b->addComponent<GameHudLevelCompletionDisplay>();
  bar->percentageText = Ref<Text>(GameObject::create("Percent", b)->addComponent<Text>());
  hud->completionDisplay = Ref<GameHudLevelCompletionDisplay>(bar);
  h->setActive(true);

  runner = GameObject::create("Runner")->addComponent<CustomGameplayRunner>();
  watcher = GameObject::create("Watcher")->addComponent<CreatedWatcher>();

  GameObject* r = GameObject::create("Registry");
  r->setActive(false);
  registry = r->addComponent<GameplayComponents>();
  // The search on awake is off and done by hand below. Components that a test adds later are not
  // covered by it and need another search.
  registry->searchOnAwake = false;
  r->setActive(true);
  registry->searchComponents();
  frames(1);
}

void RunnerTest::TearDown() {
  Physics2D::ignoreLayerCollision(kCharacterLayer, kCharacterLayer, false);
  Physics2D::ignoreLayerCollision(kCharacterLayer, kGhostLayer, false);
  physics.reset();
  engine_.reset();
  Layers::reset();
  Prefs::deleteAll();
}

void RunnerTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

// On a refused start the assertion records the failure and leaves only this method, so the test
// body carries on.
void RunnerTest::startRun() { ASSERT_TRUE(game->startGameplay()); }

GameObject* RunnerTest::box(const std::string& name, Vector2 center, Vector2 size, int layer) {
  GameObject* o = GameObject::create(name);
  o->setLayer(layer);
  o->transform()->setPosition(Vector3(center.x, center.y, 0));
  o->addComponent<BoxCollider2D>()->setSize(size);
  return o;
}

}  // namespace runnertest
