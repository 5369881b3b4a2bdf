/*
 * Checks how a class finds its one current instance through a per-class slot, and how a resource
 * cache and a data asset remember what they loaded. An object enters the slot named by its base's
 * template argument when it is built, or at the scene load if a preload built it ahead; i() and
 * hasInstance() then read the slot. The tests make objects, let frames run so that deferred
 * destruction takes place, and read again. Log captures are opened late, so that they hold just
 * the messages of the step under test.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/core/AppConfig.h"
#include "framework/core/CachedResources.h"
#include "framework/core/Singleton.h"
#include "framework/core/SingletonDataAsset.h"

using namespace engine;

namespace {

// The template argument, not the object's own type, picks the slot, so a class has to name itself
// here to answer for itself.
class SingletonTestManager : public SingletonBehaviour<SingletonTestManager> {
  TW_CLASS(SingletonTestManager, engine::Behaviour)
};
// Inherits its parent's registration, so an object of this class lands in the slot of
// SingletonTestManager and its own slot stays empty.
class SingletonTestSubManager : public SingletonTestManager {
  TW_CLASS(SingletonTestSubManager, SingletonTestManager)
};
class SingletonTestOther : public SingletonBehaviour<SingletonTestOther> {
  TW_CLASS(SingletonTestOther, engine::Behaviour)
};
// Names the wrong class in its base: it must not take the other's slot.
class SingletonTestWrong : public SingletonBehaviour<SingletonTestOther> {
  TW_CLASS(SingletonTestWrong, engine::Behaviour)
};

// A form that does not clear its slot, as the data-component forms do.
template <class T>
class KeepingForm : public engine::Behaviour, public SingletonForm<T> {
public:
  // Fills the slot during construction, before the component has seen a frame. Nothing here
  // empties it again, so the slot still refers to the object after its destruction and the reader
  // has to notice that.
  KeepingForm() { this->registerSingleton(this); }
};
class SingletonTestData : public KeepingForm<SingletonTestData> {
  TW_CLASS(SingletonTestData, engine::Behaviour)
};

class SingletonTestAsset : public SingletonDataAsset<SingletonTestAsset> {
  TW_CLASS(SingletonTestAsset, void)
public:
  // Starts at 1, so a 7 read later can only have come from the JSON.
  int level = 1;
};

// A resource kind that counts its loads.
struct CountedResource {
  // Static and so shared by every test in the process; a test that counts has to set it to zero
  // first.
  static inline int loads = 0;
  std::string path;
  static std::shared_ptr<CountedResource> load(std::string_view path) {
    // Counted before the path is judged, so a failed load counts too. That shows whether a missing
    // path was tried again.
    ++loads;
    // With a start of 0, rfind can match at index 0 alone: "present/a" gives 0 and loads,
    // "absent/thing" gives npos and answers null.
    if (path.rfind("present/", 0) != 0) return nullptr;
    return std::make_shared<CountedResource>(CountedResource{std::string(path)});
  }
};
// Accepts any path, so a test can put a path into the cache under this type and then ask for it as
// another.
struct OtherResource {
  static std::shared_ptr<OtherResource> load(std::string_view) { return std::make_shared<OtherResource>(); }
};

}  // namespace

TW_REGISTER(SingletonTestManager) {}
TW_REGISTER(SingletonTestSubManager) {}
TW_REGISTER(SingletonTestOther) {}
TW_REGISTER(SingletonTestWrong) {}
TW_REGISTER(SingletonTestData) {}
TW_REGISTER(SingletonTestAsset) { r.field("level", &SingletonTestAsset::level); }

namespace {

class SingletonTest : public fwtest::FrameworkTest {
protected:
  template <class T>
  T* make(const char* name) {
    // Each call makes a new object, so two calls with one T give two rivals for the same slot.
    return GameObject::create(name)->addComponent<T>();
  }
};

TEST_F(SingletonTest, LastConstructedWinsAndOnlyItsDestructionClears) {
  auto* first = make<SingletonTestManager>("First");
  auto* second = make<SingletonTestManager>("Second");
  EXPECT_EQ(SingletonTestManager::i(), second);

  // Destruction is deferred, so a frame has to run before the slot can be judged.
  Object::destroy(first->gameObject());
  frames(1);
  EXPECT_EQ(SingletonTestManager::i(), second) << "an older object's destruction never clears a newer registration";

  // Third displaces Second, so its destruction finds itself in the slot and empties it. The slot
  // remembers one object and not a list, hence no return to Second.
  auto* third = make<SingletonTestManager>("Third");
  Object::destroy(third->gameObject());
  frames(1);
  LogCapture log;
  EXPECT_FALSE(SingletonTestManager::hasInstance()) << "the plain form empties its slot although Second still exists";
  EXPECT_EQ(SingletonTestManager::i(), nullptr);
  EXPECT_EQ(log.count(LogLevel::Warning), 0) << "a cleared slot is an ordinary absence";
}

// A manager in a scene built ahead of its load (a preload over a splash's frames) is asleep and
// in no scene until that load, so it does not answer for its class before it: the one already
// loaded keeps its slot, and the newer one takes it at the load, as a load made at once gives.
// A preload dropped unloaded leaves the slot as it was.
TEST_F(SingletonTest, AManagerBuiltAheadTakesItsSlotAtItsSceneLoad) {
  auto* current = make<SingletonTestManager>("Current");
  // One class already has an instance and the other has none, so a single load covers both
  // replacing an owner and filling an empty slot.
  writeContent("scenes/next.json", R"({"objects": [{"name": "Managers", "components": [
    {"type": "SingletonTestManager"}, {"type": "SingletonTestOther"}]}]})");
  SceneManager::preloadScene("next");
  frames(3);
  EXPECT_EQ(SingletonTestManager::i(), current);
  EXPECT_FALSE(SingletonTestOther::hasInstance());
  // Additive keeps Current alive, so the slot changes hands because of the load and not because
  // its owner went.
  ASSERT_TRUE(SceneManager::loadScene("next", LoadSceneMode::Additive));
  GameObject* managers = SceneManager::getSceneByName("next")->find("Managers");
  ASSERT_NE(managers, nullptr);
  EXPECT_EQ(SingletonTestManager::i(), managers->getComponent<SingletonTestManager>());
  EXPECT_EQ(SingletonTestOther::i(), managers->getComponent<SingletonTestOther>());

  SceneManager::unloadScene(SceneManager::getSceneByName("next"));
  auto* again = make<SingletonTestOther>("Again");
  // Again is older than this second build. If building alone registered, the sleeping copy would
  // displace it and the discard would then leave the slot empty.
  SceneManager::preloadScene("next");
  frames(2);
  SceneManager::discardPreloaded();
  EXPECT_EQ(SingletonTestOther::i(), again);
}

TEST_F(SingletonTest, ObjectDestroyedBeforeItsSlotWasReadStillReplacedTheOlderOne) {
  make<SingletonTestManager>("Old");
  auto* young = make<SingletonTestManager>("Young");
  // Immediate, so nothing reads the slot and no frame runs between Young's construction and its
  // end. A slot that looked for its owner at the first read would find Old here; the expected null
  // shows that Young had already replaced it.
  Object::destroyImmediate(young->gameObject());
  EXPECT_EQ(SingletonTestManager::i(), nullptr);
}

TEST_F(SingletonTest, NonClearingFormAnswersNoneForADestroyedObjectAndLogsOnce) {
  auto* data = make<SingletonTestData>("Data");
  EXPECT_TRUE(SingletonTestData::hasInstance());
  EXPECT_EQ(SingletonTestData::i(), data);
  Object::destroy(data->gameObject());
  frames(1);

  LogCapture log;
  EXPECT_FALSE(SingletonTestData::hasInstance());
  EXPECT_EQ(log.count(LogLevel::Warning), 0) << "hasInstance is the quiet test";
  EXPECT_EQ(SingletonTestData::i(), nullptr);
  // The second read has to stay silent: two calls of i() give one warning, and hasInstance before
  // them gave none.
  EXPECT_EQ(SingletonTestData::i(), nullptr);
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("SingletonTestData: the registered instance was destroyed"));

  // A dead registration does not block the slot; the next object built takes it as usual.
  auto* fresh = make<SingletonTestData>("Fresh");
  EXPECT_EQ(SingletonTestData::i(), fresh);
}

TEST_F(SingletonTest, SubclassRegistersOnlyInTheSlotItsBaseNames) {
  auto* sub = make<SingletonTestSubManager>("Sub");
  EXPECT_EQ(SingletonTestManager::i(), sub);
  // Asks the slot directly, because hasInstance inherited by the subclass would answer for
  // SingletonTestManager.
  EXPECT_FALSE(SingletonSlot<SingletonTestSubManager>::get().alive());
}

TEST_F(SingletonTest, ObjectOfTheWrongClassIsRefusedAndThePreviousInstanceStays) {
  auto* right = make<SingletonTestOther>("Right");
  LogCapture log;
  // The mismatch compiles, so it is caught at run time from the object's actual class, and the
  // refusal must come before the slot is written or Right would be lost.
  make<SingletonTestWrong>("Wrong");
  EXPECT_EQ(SingletonTestOther::i(), right);
  EXPECT_TRUE(log.contains(LogLevel::Error, "SingletonTestOther: refused to register an object of class SingletonTestWrong"));
}

TEST_F(SingletonTest, AccessorsAgree) {
  auto* m = make<SingletonTestManager>("M");
  EXPECT_EQ(SingletonTestManager::mInstance(), m);
}

TEST(SingletonCachedResources, MissingPathIsLoadedOnceAndCachedAsAbsent) {
  CountedResource::loads = 0;
  EXPECT_EQ(CachedResources::Load<CountedResource>("absent/thing"), nullptr);
  EXPECT_EQ(CachedResources::Load<CountedResource>("absent/thing"), nullptr);
  // Two requests, one load: the null answer itself is cached.
  EXPECT_EQ(CountedResource::loads, 1);

  auto a = CachedResources::Load<CountedResource>("present/a");
  auto b = CachedResources::Load<CountedResource>("present/a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // One failed load plus one for "present/a"; the second request for that path came from the cache
  // with the same pointer.
  EXPECT_EQ(CountedResource::loads, 2);
}

TEST(SingletonCachedResources, PathAskedAsAnotherKindAnswersNoneWithAnError) {
  ASSERT_NE(CachedResources::Load<OtherResource>("present/other"), nullptr);
  LogCapture log;
  // CountedResource would load this path by itself, since it begins with "present/". The null
  // therefore comes from the cache, which already holds the path as an OtherResource.
  EXPECT_EQ(CachedResources::Load<CountedResource>("present/other"), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "CachedResources: present/other"));
}

TEST_F(SingletonTest, AppConfigSetsFrameRateAndTouchesVSyncOnlyWhenForced) {
  Time::setVSyncCount(2);
  auto* go = GameObject::create("Config");
  // The component is added to an inactive object so that its fields can be set before activation,
  // which is when it applies them.
  go->setActive(false);
  auto* c = go->addComponent<AppConfig>();
  c->targetFrameRate = 30;
  go->setActive(true);
  EXPECT_EQ(Time::targetFrameRate(), 30);
  EXPECT_EQ(Time::vSyncCount(), 2);

  auto* go2 = GameObject::create("Config2");
  go2->setActive(false);
  go2->addComponent<AppConfig>()->forceVSyncOff = true;
  go2->setActive(true);
  EXPECT_EQ(Time::vSyncCount(), 0);
}

TEST_F(SingletonTest, DataAssetComesFromThePackagedResourceOrLogsItsAbsence) {
  {
    LogCapture log;
    EXPECT_EQ(SingletonTestAsset::Instance(), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Could not find DataAsset of type SingletonTestAsset"));
  }
  // The file appears after a failed search, so that failure must not be remembered, unlike a
  // missing path in CachedResources. A successful result is kept, and later calls give the same
  // object.
  writeContent("SingletonTestAsset.json", R"({"level": 7})");
  SingletonTestAsset* a = SingletonTestAsset::Instance();
  ASSERT_NE(a, nullptr) << "a failed search runs again at the next call";
  EXPECT_EQ(a->level, 7);
  EXPECT_EQ(SingletonTestAsset::Instance(), a);
}

}  // namespace
