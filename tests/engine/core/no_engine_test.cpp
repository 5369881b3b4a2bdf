// Code that runs before an engine exists (or after it went): the entry points that would
// need one refuse with an error naming the class, and leave nothing half made.
#include "Fixture.h"

#include <functional>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"

using namespace engine;
using enginetest::Recorder;
using enginetest::journal;

namespace {

// A standalone object with a behaviour, as code builds one before placing it.
std::unique_ptr<GameObject> loosePet() {
  // The test owns this object and no scene holds it, so adding the Recorder runs neither awake nor
  // onEnable.
  auto pet = std::make_unique<GameObject>("Pet");
  pet->addComponent<Recorder>();
  return pet;
}

class NoEngine : public ::testing::Test {
protected:
  void SetUp() override {
    // With an engine running, the entry points would not refuse. A fatal failure here makes gtest
    // skip the test body.
    ASSERT_FALSE(Engine::exists());
    journal().clear();
    // The refusals are expected, so their lines stay off stderr; TearDown turns the output back on
    // for later tests.
    Log::setStderr(false);
  }
  void TearDown() override {
    Log::setStderr(true);
    // Scenes can be made without an engine and would otherwise outlive the test that made them.
    SceneManager::unloadAll();
  }
};

}  // namespace

TEST_F(NoEngine, EntryPointsRefuseWithAnErrorAndMakeNothing) {
  struct Case {
    const char* what;
    std::function<bool()> refused;  // true when the call gave an empty result and changed nothing
    const char* error;              // the start of the one error line
  };
  // Each row checks the state left behind as well as the empty result, since a call could return
  // null after it had already added something.
  const Case cases[] = {
      {"create at the top", [] { return GameObject::create("Pet") == nullptr && SceneManager::sceneCount() == 0; },
       "GameObject: cannot create Pet without an engine"},
      {"create under a loose parent",
       [] {
         auto holder = std::make_unique<GameObject>("Holder");
         return GameObject::create("Child", holder.get()) == nullptr && holder->childCount() == 0;
       },
       "GameObject: cannot create Child without an engine"},
      {"copy an object",
       [] {
         auto pet = loosePet();
         return instantiate(pet.get()) == nullptr && SceneManager::sceneCount() == 0;
       },
       "Instantiate: cannot copy Pet without an engine"},
      {"copy an object under a parent",
       [] {
         auto pet = loosePet();
         auto holder = std::make_unique<GameObject>("Holder");
         return instantiate(pet.get(), Vector3(1, 2, 0), Quaternion::identity(), holder.get()) == nullptr &&
                holder->childCount() == 0;
       },
       "Instantiate: cannot copy Pet without an engine"},
      {"make a template", [] { return instantiateTemplate("spring") == nullptr; },
       "Instantiate: cannot make template spring without an engine"},
      {"load a scene", [] { return !SceneManager::loadScene("level") && SceneManager::sceneCount() == 0; },
       "SceneManager: cannot load scene level without an engine"},
      {"take a root into a scene",
       [] {
         // Making an empty scene works without an engine; only taking a root into it is refused.
         Scene* loose = SceneManager::createScene("Loose");
         return loose->adoptRoot(loosePet()) == nullptr && loose->rootObjects().empty();
       },
       "Scene: cannot take Pet into Loose without an engine"},
      {"attach built objects",
       [] {
         std::string error;
         auto doc = JSONNode::parse(R"({"objects": [{"name": "Built"}]})");
         // Parsing and building need no engine; only attach, which wakes the objects, does. A
         // failed parse or build returns false, so the row cannot pass for the wrong reason.
         auto built = doc ? SceneBuilder::build(*doc, "inline", error) : std::nullopt;
         if (!built) return false;
         Scene* loose = SceneManager::createScene("Loose");
         SceneBuilder::attach(loose, std::move(*built));
         return loose->rootObjects().empty();
       },
       "SceneBuilder: cannot wake the objects of Loose without an engine"},
      {"destroy an object",
       [] {
         auto pet = loosePet();
         Ref<GameObject> ref(pet.get());
         Object::destroy(pet.get());
         // The Ref still finds the object and no destruction is pending, so the refused call left
         // no mark on it.
         return ref && !pet->isDestroyPending();
       },
       "Object: cannot destroy a GameObject without an engine"},
      {"destroy a component later",
       [] {
         auto pet = loosePet();
         Object::destroy(pet->getComponent<Recorder>(), 2.0f);
         return pet->getComponent<Recorder>() != nullptr;
       },
       "Object: cannot destroy a Recorder without an engine"},
      {"destroy a component now",
       [] {
         auto pet = loosePet();
         Object::destroyImmediate(pet->getComponent<Recorder>());
         // The two components are the transform and the Recorder.
         return pet->getComponent<Recorder>() != nullptr && pet->components().size() == 2;
       },
       "Object: cannot destroy a Recorder without an engine"},
      {"invoke a method later",
       [] {
         auto pet = loosePet();
         Recorder* r = pet->getComponent<Recorder>();
         r->invokeRepeating("ping", 0.5f, 1.0f);
         // Asks for invokes in general and for this one by name, so a repeat registered by halves
         // would show.
         return !r->isInvoking() && !r->isInvoking("ping");
       },
       "Behaviour: cannot invoke Recorder.ping on Pet without an engine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture for each row makes the count and the lines below belong to that row alone.
    LogCapture log;
    EXPECT_TRUE(c.refused());
    // Has to stop the test on failure: with no line captured, back() below would read from an
    // empty list.
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    // rfind with position 0 looks only at the start of the text, so a result of 0 means the line
    // begins with the expected error.
    EXPECT_EQ(log.lines().back().text.rfind(c.error, 0), 0u) << log.lines().back().text;
    // Rows that count scenes expect 0, so a scene made by this row has to go first.
    SceneManager::unloadAll();
  }
  // Nothing woke on the way.
  EXPECT_TRUE(journal().empty());
}

TEST_F(NoEngine, ObjectsOutsideASceneNeedNoEngine) {
  LogCapture log;
  auto pet = std::make_unique<GameObject>("Pet");
  auto* added = pet->addComponent<Recorder>();
  ASSERT_NE(added, nullptr);
  // Adding by type object works as adding by template argument does, and a second Recorder on one
  // object is allowed.
  ASSERT_NE(pet->addComponent(Recorder::staticType()), nullptr);
  EXPECT_EQ(pet->getComponents<Recorder>().size(), 2u);
  pet->setActive(false);
  pet->adoptChild(std::make_unique<GameObject>("Tail"));
  EXPECT_EQ(pet->findChild("Tail")->parent(), pet.get());
  // Nothing to stop or cancel, and no scene to search.
  added->stopAllCoroutines();
  added->cancelInvoke();
  EXPECT_EQ(findObject("Pet"), nullptr);
  EXPECT_TRUE(findObjectsOfType<Recorder>(true).empty());
  EXPECT_EQ(log.count(LogLevel::Error), 0);
  EXPECT_TRUE(journal().empty());
}

TEST_F(NoEngine, AnEngineMadeAfterARefusalWorksAsUsual) {
  EXPECT_EQ(GameObject::create("Early"), nullptr);
  // A local, so it is gone before TearDown runs. The journal below holds only Pet's lines: the
  // refused Early left nothing to wake.
  Engine engine;
  GameObject* pet = GameObject::create("Pet");
  ASSERT_NE(pet, nullptr);
  pet->addComponent<Recorder>();
  EXPECT_TRUE(pet->activeInHierarchy());
  EXPECT_EQ(findObject("Pet"), pet);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Pet:awake", "Pet:onEnable"}));
}
