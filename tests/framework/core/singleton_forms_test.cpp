// Every singleton form answers through the one slot: the registered instance, none for a
// destroyed one, the newest of two, and a warning for a second live instance in loaded scenes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FrameworkFixture.h"
#include "economy/Commodities.h"
#include "economy/SingletonCurrency.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "framework/core/Singleton.h"
#include "framework/data/SingletonJSONComponent.h"
#include "framework/data/SingletonListJSONComponent.h"
#include "framework/data/SingletonPrefsBundle.h"
#include "gameplay/core/GameManagerBase.h"
#include "framework/core/SingletonGameplayComponent.h"
#include "gameplay/levels/LevelDetails.h"
#include "ui/SingletonMenuInterfaceBase.h"

using namespace engine;

namespace {

// Each class passes itself to its singleton template and so gets a slot of its own. TW_CLASS names
// the ordinary base class rather than the template in between.
class FormsBehaviour : public SingletonBehaviour<FormsBehaviour> {
  TW_CLASS(FormsBehaviour, engine::Behaviour)
};
class FormsData : public SingletonJSONComponent<FormsData> {
  TW_CLASS(FormsData, JSONComponent)
};
class FormsList : public SingletonListJSONComponent<FormsList> {
  TW_CLASS(FormsList, ListJSONComponent)
};
class FormsPrefs : public SingletonPrefsBundle<FormsPrefs> {
  TW_CLASS(FormsPrefs, PrefsBundle)
};
class FormsCoins : public SingletonCurrency<FormsCoins> {
  TW_CLASS(FormsCoins, Currency)
};
class FormsParticipant : public SingletonGameplayComponent<FormsParticipant> {
  TW_CLASS(FormsParticipant, GameplayComponent)
public:
  // The tests add, look up and destroy this component without running gameplay, so these callbacks
  // have nothing to do.
  void gameplayStarted() override {}
  void gameplayEnded() override {}
  void gameplayExit() override {}
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }
};
class FormsMenu : public SingletonMenuInterfaceBase<FormsMenu> {
  TW_CLASS(FormsMenu, MenuInterfaceBase)
};
// Legitimately doubled: never warns.
class FormsTwin : public SingletonBehaviour<FormsTwin> {
  TW_CLASS(FormsTwin, engine::Behaviour)
public:
  // Declared in the class itself, this constant takes the place of the default for this one class
  // and leaves the other forms strict.
  static constexpr SingletonDuplicates singletonDuplicates = SingletonDuplicates::Allowed;
};

}  // namespace

// The forms have no fields to register, but the entry is still needed: the scene built from JSON
// further down refers to FormsBehaviour by its type name.
TW_REGISTER(FormsBehaviour) {}
TW_REGISTER(FormsData) {}
TW_REGISTER(FormsList) {}
TW_REGISTER(FormsPrefs) {}
TW_REGISTER(FormsCoins) {}
TW_REGISTER(FormsParticipant) {}
TW_REGISTER(FormsMenu) {}
TW_REGISTER(FormsTwin) {}

namespace {

// One form seen from outside: how to add an instance and what its class answers.
struct FormCase {
  // This also becomes part of the test's name, so it has to be unique and consist of letters and
  // digits.
  const char* name;
  const char* className;  // the slot's class, which starts its log lines
  bool clearing;          // the slot is emptied at destruction (else a read logs the loss once)
  // The functions hide the concrete type, so that one set of tests can run over classes that share
  // little more than Object.
  std::function<Object*(GameObject*)> add;
  std::function<Object*()> i;
  std::function<bool()> hasInstance;
};

// Test names and failure lines show the form by its name.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

// T is the component that gets added and Slot the class that is asked for it. They differ when one
// component answers through a base class as well as through its own.
template <class T, class Slot = T>
FormCase form(const char* name, const char* className, bool clearing) {
  // Both functions convert to Object*, so the added instance and the slot's answer can be compared
  // directly. An empty slot stays null through the cast.
  return {name, className, clearing, [](GameObject* go) -> Object* { return go->addComponent<T>(); },
          [] { return static_cast<Object*>(Slot::i()); }, [] { return Slot::hasInstance(); }};
}

// LevelDetails appears twice because it fills two slots, its own and that of LevelDetailsBase. The
// forms marked false are the data stores, whose loss is worth a warning; for the others an empty
// slot is normal.
const FormCase kForms[] = {
    form<FormsBehaviour>("PlainBehaviour", "FormsBehaviour", true),
    form<FormsData>("DataComponent", "FormsData", false),
    form<FormsList>("ListDataComponent", "FormsList", false),
    form<FormsPrefs>("PrefsBundle", "FormsPrefs", false),
    form<Commodities>("Commodities", "Commodities", false),
    form<FormsCoins>("Currency", "FormsCoins", false),
    form<FormsParticipant>("GameplayComponent", "FormsParticipant", true),
    form<GameManagerBase>("GameManager", "GameManagerBase", true),
    form<LevelDetails, LevelDetailsBase>("LevelDetails", "LevelDetailsBase", true),
    form<LevelDetails>("TypedLevelDetails", "LevelDetails", true),
    form<FormsMenu>("Menu", "FormsMenu", true),
};

class SingletonFormsTest : public fwtest::FrameworkTest, public ::testing::WithParamInterface<FormCase> {
protected:
  Object* make(const char* objectName) { return GetParam().add(GameObject::create(objectName)); }
  Object* i() { return GetParam().i(); }
  // The cast holds because each form's add function returns a component. Tests destroy the whole
  // object through this, not just the component.
  static GameObject* holder(Object* o) { return static_cast<Component*>(o)->gameObject(); }
  std::string prefix() { return std::string(GetParam().className) + ":"; }
};

TEST_P(SingletonFormsTest, AnswersTheInstanceAndNoneOnceItIsDestroyed) {
  EXPECT_FALSE(GetParam().hasInstance());
  Object* only = make("Only");
  frames(1);
  EXPECT_TRUE(GetParam().hasInstance());
  EXPECT_EQ(i(), only);

  Object::destroy(holder(only));
  // Destruction takes effect with the frame, so the capture below starts after it and sees just
  // what the reads log.
  frames(1);
  LogCapture log;
  EXPECT_FALSE(GetParam().hasInstance());
  EXPECT_EQ(i(), nullptr);
  // The second read shows that the warning is not repeated.
  EXPECT_EQ(i(), nullptr);
  if (GetParam().clearing) {
    EXPECT_TRUE(log.lines().empty()) << "a cleared slot is an ordinary absence";
  } else {
    ASSERT_EQ(log.count(LogLevel::Warning), 1) << "the loss of a store is logged once";
    EXPECT_TRUE(log.contains(prefix() + " the registered instance was destroyed"));
  }
}

TEST_P(SingletonFormsTest, SecondLiveInstanceWinsWithOneWarningNamingBoth) {
  Object* first = make("First");
  // The slot is read before the capture starts, which confirms the first registration and leaves
  // just the second one's output in the log.
  EXPECT_EQ(i(), first);
  LogCapture log;
  Object* second = make("Second");
  EXPECT_EQ(i(), second) << "the last constructed wins";
  EXPECT_TRUE(GetParam().hasInstance());
  ASSERT_EQ(log.count(LogLevel::Warning), 1);
  const std::string& line = log.lines().front().text;
  // rfind with position 0 can match at the very start alone, so this checks that the line begins
  // with the class name.
  EXPECT_EQ(line.rfind(prefix(), 0), 0u) << line;
  EXPECT_NE(line.find("/Second (scene FrameworkTest) registered while /First (scene FrameworkTest) is still registered"),
            std::string::npos)
      << line;

  Object::destroy(holder(first));
  frames(1);
  // Destruction may empty the slot only if it still holds the destroyed object, otherwise the
  // newer instance would be lost here.
  EXPECT_EQ(i(), second) << "the older one's destruction leaves the newer registration";
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_P(SingletonFormsTest, InstanceOfANewSessionRegistersQuietly) {
  make("Old");
  EXPECT_TRUE(GetParam().hasInstance());
  // Ending the engine destroys its scenes and objects, while the slots belong to classes and live
  // on. They must not keep pointing at the old instance.
  engine_.reset();
  EXPECT_FALSE(GetParam().hasInstance()) << "the session's end took its instance along";

  engine_ = std::make_unique<Engine>();
  // The old scene went with the old engine, so the fixture's pointer has to be replaced.
  scene = SceneManager::createScene("FrameworkTest");
  LogCapture log;
  Object* fresh = make("New");
  EXPECT_EQ(i(), fresh);
  EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

// The generator puts the form's name into the test name instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Forms, SingletonFormsTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// These cases take no parameter, so they need a fixture without GetParam.
class SingletonDuplicatesTest : public fwtest::FrameworkTest {};

TEST_F(SingletonDuplicatesTest, CopyOutsideAnySceneWarnsOnlyOnceItEntersOne) {
  GameObject::create("Placed")->addComponent<FormsBehaviour>();
  LogCapture log;
  {
    // Built as the content checks build files: never in a scene, then dropped.
    std::string error;
    auto built = SceneBuilder::build(*JSONNode::parse(R"({"objects": [{"name": "Check", "components": [{"type": "FormsBehaviour"}]}]})"),
                                     "check", error);
    ASSERT_TRUE(built) << error;
    // Standing outside a scene does not keep a component from registering; it takes the slot from
    // Placed.
    EXPECT_EQ(FormsBehaviour::i(), built->roots[0]->getComponent<FormsBehaviour>());
  }
  // The dropped build has taken the slot from Placed and left it empty, so Placed2 meets no
  // earlier registration although Placed is still alive.
  GameObject::create("Placed2")->addComponent<FormsBehaviour>();
  auto loose = std::make_unique<GameObject>("Loose");
  auto* copy = loose->addComponent<FormsBehaviour>();
  EXPECT_EQ(FormsBehaviour::i(), copy);
  EXPECT_EQ(log.count(LogLevel::Warning), 0) << "neither the dropped build nor the loose copy stand in a scene";

  // The scene takes ownership and loose becomes empty, but the object itself stays where it is, so
  // copy remains valid. Now two instances stand in a scene, and the warning that was held back
  // appears.
  scene->adoptRoot(std::move(loose));
  EXPECT_EQ(FormsBehaviour::i(), copy);
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("FormsBehaviour: /Loose (scene FrameworkTest) registered while /Placed2 (scene FrameworkTest)"));
}

TEST_F(SingletonDuplicatesTest, OlderOneBeingDestroyedDoesNotWarn) {
  GameObject* parent = GameObject::create("Parent");
  GameObject::create("Old", parent)->addComponent<FormsBehaviour>();
  // The old instance is still alive when the new one registers, but its parent is already marked
  // for destruction, and that is enough to keep the slot quiet.
  Object::destroy(parent);  // the manager's object goes with its parent at the end of the frame
  LogCapture log;
  auto* fresh = GameObject::create("New")->addComponent<FormsBehaviour>();
  EXPECT_EQ(FormsBehaviour::i(), fresh);
  // The old instance goes now, and its end must leave the new registration in place.
  frames(1);
  EXPECT_EQ(FormsBehaviour::i(), fresh);
  EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(SingletonDuplicatesTest, LevelDetailsWarnOnlyWithinOneScene) {
  SceneManager::createScene("LevelA");
  GameObject::create("Details")->addComponent<LevelDetails>();
  Scene* b = SceneManager::createScene("LevelB");
  // New objects go to the active scene, so the next Details stands in LevelB and the two live
  // instances are in different scenes.
  SceneManager::setActiveScene(b);
  LogCapture log;
  auto* next = GameObject::create("Details")->addComponent<LevelDetails>();
  EXPECT_EQ(LevelDetailsBase::i(), next);
  EXPECT_EQ(LevelDetails::i(), next);
  EXPECT_EQ(log.count(LogLevel::Warning), 0) << "the next level's scene while the old one is still there";

  GameObject::create("Extra")->addComponent<LevelDetails>();
  // Both slots are read before the warnings are counted. One extra component gives two warnings
  // because it registers in the base class's slot and in its own.
  LevelDetailsBase::i();
  LevelDetails::i();
  EXPECT_EQ(log.count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.contains("LevelDetailsBase: /Extra (scene LevelB) registered while /Details (scene LevelB)"));
  EXPECT_TRUE(log.contains("LevelDetails: /Extra (scene LevelB) registered while /Details (scene LevelB)"));
}

TEST_F(SingletonDuplicatesTest, ClassThatAllowsTwinsNeverWarns) {
  GameObject::create("One")->addComponent<FormsTwin>();
  LogCapture log;
  auto* two = GameObject::create("Two")->addComponent<FormsTwin>();
  // The newest instance still wins; allowing twins removes the warning and nothing else.
  EXPECT_EQ(FormsTwin::i(), two);
  EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

}  // namespace
