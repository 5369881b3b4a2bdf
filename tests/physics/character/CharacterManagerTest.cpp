// The character manager: creation through factories, the run's aggregate questions, the
// delayed clear and the relay of named character events.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "PetWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneBuilder.h"
#include "physics/character/CharacterFactoryTemplateList.h"
#include "physics/character/CharacterManager.h"
#include "physics/character/TumblewispCharacterFactory.h"
#include "physics/obstacles/Platform.h"

namespace pettest {

using namespace engine;
using State = CharacterBase::State;

// Receives the pet's named events.
class PetEventListener : public Behaviour {
  TW_CLASS(PetEventListener, Behaviour)
public:
  // A null pet is noted as a position no test expects, so a lost argument shows up as a wrong
  // value instead of a crash.
  void RegisterSafeLocation(CharacterMain* pet) { safeLocations.push_back(pet ? pet->safeLocation : Vector3(-99, -99, -99)); }
  void maxHeightChanged(CharacterMain* pet) { heights.push_back(pet ? pet->maxHeight : -1.0f); }
  std::vector<Vector3> safeLocations;
  std::vector<float> heights;
};

// The relay finds a handler by these strings, so they have to match the event names that are sent.
TW_REGISTER(PetEventListener) {
  r.method("RegisterSafeLocation", &PetEventListener::RegisterSafeLocation);
  r.method("maxHeightChanged", &PetEventListener::maxHeightChanged);
}

// Gives the tests a manager whose default factory is a list of templates, empty until addTemplate
// fills it. The container stands at height 3, and created pets appear there as its children.
class PetManager : public PetWorld {
public:
  void SetUp() override {
    PetWorld::SetUp();
    manager = GameObject::create("PetManager")->addComponent<CharacterManager>();
    factory = GameObject::create("Factory")->addComponent<CharacterFactoryTemplateList>();
    manager->defaultCharacterFactory = Ref<CharacterFactory>(factory);
    container->transform()->setPosition(Vector3(0, 3, 0));
  }
  // An inactive pet template named `name`, listed in the factory.
  GameObject* addTemplate(const std::string& name, float mass) {
    CharacterMain* pet = makePet(Vector2(0, -50));
    pet->gameObject()->setName(name);
    pet->rigidbody2d->setMass(mass);
    // The template itself stays out of play; copies made from it come out active.
    pet->gameObject()->setActive(false);
    factory->templates.emplace_back(pet->gameObject());
    return pet->gameObject();
  }

  CharacterManager* manager = nullptr;
  CharacterFactoryTemplateList* factory = nullptr;
};

// With nobody in the run, "all succeeded" holds and "any succeeded" does not, so an empty run is
// free to end. Lookups give null.
TEST_F(PetManager, WithoutCharactersTheRunMayEnd) {
  EXPECT_TRUE(manager->isReadyToExit());
  EXPECT_TRUE(manager->didAllCharactersSucceed());
  EXPECT_FALSE(manager->didAnyCharactersSucceed());
  EXPECT_EQ(manager->getCharacter(0), nullptr);
  EXPECT_EQ(manager->getClosestCharacter(Vector3()), nullptr);
}

TEST_F(PetManager, ThePetIsMadeAtTheSpawnPointAndHoldsTheRunUntilItIsReady) {
  addTemplate("Pet", 1);
  CharacterBase* pet = manager->createCharacter();
  ASSERT_NE(pet, nullptr);
  EXPECT_TRUE(pet->gameObject()->activeInHierarchy());
  EXPECT_EQ(pet->transform()->position(), Vector3(0, 3, 0));
  EXPECT_EQ(pet->transform()->parent(), container->transform());
  EXPECT_EQ(manager->getCharacter<CharacterMain>(0), pet);
  EXPECT_EQ(manager->getCharacter(5), nullptr);
  EXPECT_FALSE(manager->isReadyToExit());
  pet->setAsFailed();
  // At 60 frames a second this is 0.5 s, and the failed pet still holds the run. The 40 frames
  // after it reach about 1.17 s, by which time it has let go.
  frames(30);
  EXPECT_FALSE(manager->isReadyToExit());
  frames(40);
  EXPECT_TRUE(manager->isReadyToExit());
  EXPECT_FALSE(manager->didAnyCharactersSucceed());
}

// Among equal names the later entry wins, so "Other" gives mass 3 and not 2. An empty name gives
// the first template, mass 1. An unknown name gives null and a logged error, and adds no entry to
// activeCharacters.
TEST_F(PetManager, TheLastTemplateOfTheChosenNameIsMade) {
  addTemplate("Pet", 1);
  addTemplate("Other", 2);
  addTemplate("Other", 3);
  struct Case {
    std::string name;
    float mass;  // tells the templates apart
  };
  for (const Case& c : {Case{"", 1}, Case{"Other", 3}, Case{"Missing", -1}}) {
    SCOPED_TRACE(c.name);
    factory->setTemplateWithName(c.name);
    LogCapture log;
    CharacterBase* made = manager->createCharacter();
    if (c.mass < 0) {
      EXPECT_EQ(made, nullptr);
      EXPECT_TRUE(log.contains(LogLevel::Error, "no template named Missing"));
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(static_cast<CharacterMain*>(made)->rigidbody2d->mass(), c.mass);
  }
  EXPECT_EQ(manager->activeCharacters.size(), 2u);
}

TEST_F(PetManager, ThePetFactoryMakesAPetFromItsTemplate) {
  auto* petFactory = GameObject::create("PetFactory")->addComponent<TumblewispCharacterFactory>();
  petFactory->template_ = Ref<GameObject>(addTemplate("Pet", 1));
  CharacterBase* pet = manager->createCharacter(petFactory);
  ASSERT_NE(dynamic_cast<CharacterMain*>(pet), nullptr);
  // Without a template the factory gives null, and the manager must not list that as a character:
  // the count stays at 1.
  petFactory->template_.reset();
  LogCapture log;
  EXPECT_EQ(manager->createCharacter(petFactory), nullptr);
  EXPECT_EQ(manager->activeCharacters.size(), 1u);
}

// Six frames are 0.1 s and eighteen are 0.3 s. Delays of 0.05 and 0 are raised to the minimum, so
// the pet is still there at 0.1 and gone at 0.3. With a negative delay no clear comes.
TEST_F(PetManager, TheClearWaitsAtLeastAFifthOfASecond) {
  struct Case {
    float delay;
    bool clearedAt0_1, clearedAt0_3;
  };
  addTemplate("Pet", 1);
  for (Case c : {Case{0.05f, false, true}, Case{-1.0f, false, false}, Case{0.0f, false, true}}) {
    SCOPED_TRACE(c.delay);
    // The row with -1 leaves its pet alive, so each row first empties the manager.
    manager->clearCharacters();
    CharacterBase* pet = manager->createCharacter();
    // The Ref turns empty once the object is destroyed, so the last check shows that the pet
    // itself is gone and not only its list entry.
    Ref<GameObject> object(pet->gameObject());
    manager->clearCharactersAfter(c.delay);
    frames(6);
    EXPECT_EQ(manager->activeCharacters.empty(), c.clearedAt0_1);
    frames(12);
    EXPECT_EQ(manager->activeCharacters.empty(), c.clearedAt0_3);
    EXPECT_EQ(!object, c.clearedAt0_3);
  }
}

TEST_F(PetManager, AnImmediateClearCancelsTheDelayedOne) {
  addTemplate("Pet", 1);
  manager->createCharacter();
  // This leaves a clear waiting. If the immediate clear did not drop it, it could go off during
  // the 90 frames below and take the next run's pet with it.
  manager->gameplayExit();
  manager->clearCharacters();
  CharacterBase* next = manager->createCharacter();
  frames(90);
  EXPECT_EQ(manager->getCharacter(0), next);
}

TEST_F(PetManager, TheClosestCharacterWinsAndTiesGoToTheEarlier) {
  addTemplate("Pet", 1);
  CharacterBase* a = manager->createCharacter();
  CharacterBase* b = manager->createCharacter();
  a->transform()->setPosition(Vector3(-1, 0, 0));
  b->transform()->setPosition(Vector3(1, 0, 0));
  // Both are 1 away from the origin, so the one made first wins. From 0.5 the distances are 1.5
  // and 0.5, and b wins.
  EXPECT_EQ(manager->getClosestCharacter(Vector3(0, 0, 0)), a);
  EXPECT_EQ(manager->getClosestCharacter(Vector3(0.5f, 0, 0)), b);
  EXPECT_EQ(manager->getClosestCharacter(Vector3(-0.5f, 0, 7)), a) << "depth does not count";
  Vector3 mid = manager->getCenterOfCharacters();
  EXPECT_NEAR(mid.x, 0.0f, 1e-5f);
}

// A destroyed character keeps its entry in activeCharacters, so the list is not empty although no
// live position is left to average. The centre must fall back to the origin instead of dividing by
// zero, and the dead entry must not hold up the end of the run.
TEST_F(PetManager, TheCentreOfDestroyedCharactersIsTheOrigin) {
  addTemplate("Pet", 1);
  CharacterBase* a = manager->createCharacter();
  Object::destroy(a->gameObject());
  frames(1);
  ASSERT_EQ(manager->activeCharacters.size(), 1u);
  Vector3 c = manager->getCenterOfCharacters();
  EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
  EXPECT_EQ(c, Vector3());
  EXPECT_TRUE(manager->isReadyToExit());
}

TEST_F(PetManager, EventsReachLiveListenersByMethodName) {
  auto* first = GameObject::create("Runner")->addComponent<PetEventListener>();
  GameObject* gone = GameObject::create("Gone");
  GameObject* deaf = GameObject::create("Deaf");
  manager->registerForCharacterEvents(first->gameObject());
  manager->registerForCharacterEvents(gone);
  manager->registerForCharacterEvents(deaf);
  // Registering the same object again adds nothing: four calls, three entries. The object without
  // a handler stays listed, and the error count at the end shows that this is allowed.
  manager->registerForCharacterEvents(first->gameObject());
  EXPECT_EQ(manager->characterEventListeners.size(), 3u);
  Object::destroy(gone);
  frames(1);
  makeBox<Platform>("Floor", Vector2(0, 0), Vector2(4, 0.5f));
  CharacterMain* pet = makePet(Vector2(0, 2));
  LogCapture log;
  steps(100);
  ASSERT_GE(first->safeLocations.size(), 1u);
  // The floor's top is at 0.25, and the pet's centre rests half a unit above it.
  EXPECT_NEAR(first->safeLocations[0].y, 0.75f, 0.05f);
  // Heights rise strictly, and the last one is the pet's greatest.
  ASSERT_FALSE(first->heights.empty());
  for (size_t i = 1; i < first->heights.size(); ++i) EXPECT_GT(first->heights[i], first->heights[i - 1]);
  EXPECT_FLOAT_EQ(first->heights.back(), pet->maxHeight);
  EXPECT_EQ(manager->characterEventListeners.size(), 2u) << "the destroyed listener is pruned";
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

// The platforms meet at x = 0, right under the pet, so one landing touches both. The two contacts
// must count as one bounce, or the safe location would be registered twice.
TEST_F(PetManager, OneBounceWhenTwoPlatformsAreTouchedInOneStep) {
  auto* listener = GameObject::create("Runner")->addComponent<PetEventListener>();
  manager->registerForCharacterEvents(listener->gameObject());
  makeBox<Platform>("Left", Vector2(-1, 0), Vector2(2, 0.5f));
  makeBox<Platform>("Right", Vector2(1, 0), Vector2(2, 0.5f));
  makePet(Vector2(0, 1.5f));
  steps(30);
  EXPECT_EQ(listener->safeLocations.size(), 1u);
}

// A change of state is judged over all characters together: while b plays on, even a's success is
// announced as a failure.
TEST_F(PetManager, StateChangesAreAnnouncedAsSuccessOrFailureOfAll) {
  addTemplate("Pet", 1);
  int succeeded = 0, failed = 0;
  container->onCharactersSucceeded.addPermanentListener([&] { ++succeeded; });
  container->onCharactersFailed.addPermanentListener([&] { ++failed; });
  CharacterBase* a = manager->createCharacter();
  CharacterBase* b = manager->createCharacter();
  a->setAsSuccess();
  EXPECT_EQ(failed, 1) << "b is still playing";
  b->setAsSuccess();
  EXPECT_EQ(succeeded, 1);
  EXPECT_TRUE(manager->didAllCharactersSucceed());
}

TEST_F(PetManager, BlockingReachesEveryCharacter) {
  addTemplate("Pet", 1);
  auto* a = static_cast<CharacterMain*>(manager->createCharacter());
  auto* b = static_cast<CharacterMain*>(manager->createCharacter());
  manager->blockControls();
  EXPECT_TRUE(a->controls.block && b->controls.block);
  manager->releaseControls();
  EXPECT_FALSE(a->controls.block || b->controls.block);
}

TEST_F(PetManager, APetTemplateFileMakesABouncingPet) {
  auto dir = std::filesystem::temp_directory_path() / ("tw-pet-template-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "templates");
  std::ofstream(dir / "templates" / "pet.json") << R"({"objects": [{"name": "Pet", "components": [
      {"type": "Rigidbody2D", "mass": 1, "constraints": 4},
      {"type": "CircleCollider2D", "radius": 0.5},
      {"type": "CharacterMain", "rigidbody2d": "Pet", "center": "Pet/Center", "upLimit": "Pet/Head",
       "sidehitLimit": "Pet/Center/Side", "failedExitTime": 0.5}],
    "children": [{"name": "Center", "children": [{"name": "Side", "position": [0.2, 0, 0]}]},
                 {"name": "Head", "position": [0, 0.4, 0]}]}]})";
  // The template "pet" is looked up as templates/pet.json under this root, so the root is set
  // before it is instantiated.
  SceneBuilder::setContentRoot(dir.string());
  GameObject* prototype = instantiateTemplate("pet");
  ASSERT_NE(prototype, nullptr);
  prototype->setActive(false);
  auto* petFactory = GameObject::create("PetFactory")->addComponent<TumblewispCharacterFactory>();
  petFactory->template_ = Ref<GameObject>(prototype);
  manager->defaultCharacterFactory = Ref<CharacterFactory>(petFactory);
  makeBox<Platform>("Floor", Vector2(0, 0), Vector2(4, 0.5f));
  auto* pet = dynamic_cast<CharacterMain*>(manager->createCharacter());
  ASSERT_NE(pet, nullptr);
  EXPECT_FLOAT_EQ(pet->failedExitTime, 0.5f);
  ASSERT_TRUE(pet->upLimit);
  // The file names its markers by path, such as Pet/Head. The copy has to point at its own Head,
  // since the prototype's does not move with it.
  EXPECT_EQ(pet->upLimit->gameObject()->parent(), pet->gameObject()) << "the copy's own markers";
  float top = 0;
  for (int i = 0; i < 200; ++i) {
    steps(1);
    // The pet starts at height 3, so the first 101 steps are left out and the drop from the start
    // cannot pass for a bounce.
    if (i > 100) top = std::max(top, pet->rigidbody2d->position().y);
  }
  EXPECT_GT(top, 3.0f) << "the pet keeps bouncing (rests at 0.75, apex near 3.6)";
  std::filesystem::remove_all(dir);
}

}  // namespace pettest
