#include "Fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Find.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Recorder;
using enginetest::journal;
using Lines = std::vector<std::string>;

namespace {
// Pet refers to Goal twice: by path for the object, and with ":Recorder" after the path for its
// component. Pet is inactive, so a test can tell building from waking.
const char* levelScene = R"({
  "settings": {"gravity": [0, -9.81]},
  "objects": [
    {"name": "Level", "position": [1, 2, 0], "rotation": 90, "children": [
      {"name": "Goal", "components": [{"type": "Recorder", "title": "goal", "counter": 3}]},
      {"name": "Pet", "active": false, "components": [
        {"type": "Recorder", "title": "pet", "target": "Level/Goal", "buddy": "Level/Goal:Recorder",
         "numbers": [1, 2, 3], "speed": 2}]}
    ]}
  ]})";
}  // namespace

TEST_F(EngineTest, SceneFileBuildsObjectsFieldsAndReferences) {
  writeContent("scenes/level.json", levelScene);
  ASSERT_TRUE(SceneManager::loadScene("level", LoadSceneMode::Additive));
  Scene* level = SceneManager::getSceneByName("level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->settings().get("gravity").size(), 2u);
  // A path that starts with / is followed from a root, while a plain name is searched for. The
  // scene's own find also reaches the inactive Pet.
  GameObject* goal = findObject("/Level/Goal");
  GameObject* pet = level->find("Level/Pet");
  ASSERT_TRUE(goal && pet);
  EXPECT_EQ(findObject("Pet"), nullptr);  // by name: active objects only
  auto* p = pet->getComponent<Recorder>();
  EXPECT_EQ(p->target.get(), goal);
  EXPECT_EQ(p->buddy.get(), goal->getComponent<Recorder>());
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_FLOAT_EQ(p->speed, 2.0f);
  EXPECT_EQ(goal->getComponent<Recorder>()->counter, 3);
  // Goal has no position of its own, so it sits at Level's (1, 2, 0) and the rotation of 90 does
  // not move it.
  EXPECT_TRUE(Vector3::approximately(goal->transform()->position(), {1, 2, 0}, 1e-5f));
  // The inactive pet did not wake; the goal did.
  EXPECT_EQ(journalOf("Goal"), (Lines{"awake", "onEnable"}));
  EXPECT_TRUE(journalOf("Pet").empty());
}

// By name: the first active object in depth-first order of the roots, never one under an
// inactive parent.
TEST_F(EngineTest, FindByNameTakesTheFirstActiveDepthFirst) {
  auto make = [](const char* name, GameObject* parent) {
    GameObject* g = GameObject::create(name);
    if (parent) g->setParent(parent, false);
    return g;
  };
  GameObject* a = make("A", nullptr);
  GameObject* hidden = make("Hidden", a);
  GameObject* underHidden = make("X", hidden);
  GameObject* deep = make("X", make("Deep", a));
  GameObject* b = make("B", nullptr);
  GameObject* later = make("X", b);
  GameObject* first = make("Y", b);
  make("Y", nullptr);
  hidden->setActive(false);
  EXPECT_TRUE(underHidden->activeSelf());
  struct Case {
    const char* name;
    GameObject* found;
  } cases[] = {{"X", deep}, {"Y", first}, {"Hidden", nullptr}, {"Deep", deep->parent()}, {"Z", nullptr}};
  for (const Case& k : cases) EXPECT_EQ(findObject(k.name), k.found) << k.name;
  deep->setActive(false);
  EXPECT_EQ(findObject("X"), later);
}

TEST_F(EngineTest, AdditiveLoadAndUnload) {
  writeContent("scenes/main.json", R"({"objects": [{"name": "Managers", "components": [{"type": "Recorder"}]}]})");
  writeContent("scenes/level.json", levelScene);
  // The place in this list is a scene's build index, counted from 0: main is 1 and level is 2.
  SceneManager::setBuildScenes({"boot", "main", "level"});
  ASSERT_TRUE(SceneManager::loadScene(1, LoadSceneMode::Single));  // replaces the test scene
  EXPECT_EQ(SceneManager::sceneCount(), 1u);
  auto op = SceneManager::loadSceneAsync("level", LoadSceneMode::Additive);
  EXPECT_FALSE(op->isDone());
  // The asynchronous load takes two frames here: after the first it is not done and Goal cannot be
  // found; after the second the scene is complete.
  frames(1);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(findObject("Goal"), nullptr);
  frames(1);
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed);
  EXPECT_EQ(SceneManager::sceneCount(), 2u);
  // Loading additively leaves the active scene alone. New objects go to the active scene, which is
  // why it is switched before Made is created.
  EXPECT_EQ(SceneManager::activeScene()->name(), "main");
  EXPECT_NE(findObject("Goal"), nullptr);
  EXPECT_EQ(op->scene->buildIndex(), 2);
  ASSERT_TRUE(SceneManager::setActiveScene(op->scene));
  GameObject* made = GameObject::create("Made");  // goes to the active scene
  EXPECT_EQ(made->scene(), op->scene);

  Ref<GameObject> goal(findObject("Goal"));
  journal().clear();
  auto unload = SceneManager::unloadSceneAsync("level");
  frames(1);
  EXPECT_TRUE(unload->isDone());
  EXPECT_FALSE(goal);
  EXPECT_EQ(journalOf("Goal"), (Lines{"onDisable", "onDestroy"}));
  EXPECT_EQ(SceneManager::sceneCount(), 1u);
  // The unloaded scene was the active one, so the remaining scene has taken over.
  EXPECT_EQ(SceneManager::activeScene()->name(), "main");

  // A file that does not exist still gives an operation to wait on; the problem shows in failed
  // once it is done.
  auto missing = SceneManager::loadSceneAsync("nowhere");
  frames(1);
  EXPECT_TRUE(missing->isDone());
  EXPECT_TRUE(missing->failed);
}

TEST_F(EngineTest, BadSceneFilesNameTheProblemAndLoadNothing) {
  struct Case {
    const char* text;
    const char* error;  // part of the error text
  };
  // Messages go from the file to the object's path to the class and field. Behind the number rows:
  // a 32-bit int ends at 2147483647, so 3e9 is out of range, and a float ends near 3.4e38, so 1e39
  // is refused although a double holds it. 1.5 is refused for an int instead of being cut to 1.
  Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "bad.json: /A: unknown class Nope"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speeed": 1}]}]})",
       "/A (Recorder.speeed): unknown field speeed"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "counter": "x"}]}]})",
       "/A (Recorder.counter): expected a whole number, got a text"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "counter": 1.5}]}]})",
       "(Recorder.counter): expected a whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "target": "A/Missing"}]}]})",
       "(Recorder.target): reference \"A/Missing\" does not resolve"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B"}], "components": [{"type": "Recorder", "buddy": "A/B"}]}]})",
       "reference \"A/B\": the object has no component"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "counter": 3e9}]}]})",
       "/A (Recorder.counter): number 3000000000 out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speed": 2.5e300}]}]})",
       "bad.json: /A (Recorder.speed): number 2.5e+300 does not fit a float"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speed": -1e39}]}]})",
       "/A (Recorder.speed): number -1e+39 does not fit a float"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Transform", "localScale": [1, 1e39, 1]}]}]})",
       "/A (Transform.localScale): number 1e+39 does not fit a float"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Transform", "localScale": [1, 2]}]}]})",
       "expected an array of 3 numbers"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "/A: unknown key \"colour\""},
      {R"({"objects": [{"components": []}]})", "needs a \"name\""},
      {R"({"objects": [{"name": "A", "template": "templates/none"}]})", "template templates/none failed"},
      {R"({"objects": [{"name": "A", "components": [{"type": "GameObject"}]}]})", "is not a component"},
      {R"({"objects": [{"name": "A"}], "extra": 1})", "unknown key \"extra\""},
      {R"({"objects": [{"name": "A",)", "malformed JSON"},
      {R"([1, 2])", "must hold a JSON object"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    writeContent("scenes/bad.json", c.text);
    journal().clear();
    LogCapture log;
    size_t before = SceneManager::sceneCount();
    EXPECT_FALSE(SceneManager::loadScene("bad", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::sceneCount(), before);
    EXPECT_TRUE(journal().empty());  // nothing half-built woke
    EXPECT_TRUE(log.contains(LogLevel::Error, c.error)) << (log.lines().empty() ? "" : log.lines().back().text);
  }
}

// A scene read and parsed ahead (during a splash) loads as it would without; a file that was
// missing or broken then fails or loads the same way, with its problem logged once.
TEST_F(EngineTest, APreloadedSceneLoadsAsItWouldWithout) {
  writeContent("scenes/level.json", levelScene);
  SceneManager::preloadScene("level");
  SceneManager::preloadScene("level");  // once is enough
  ASSERT_TRUE(SceneManager::loadScene("level", LoadSceneMode::Additive));
  auto* pet = SceneManager::getSceneByName("level")->find("Level/Pet")->getComponent<Recorder>();
  EXPECT_EQ(pet->target.get(), findObject("/Level/Goal"));
  EXPECT_EQ(pet->numbers, (std::vector<int>{1, 2, 3}));

  writeContent("scenes/bad.json", R"({"objects": [{"name": "A",)");
  {
    LogCapture log;
    SceneManager::preloadScene("bad");
    EXPECT_FALSE(SceneManager::loadScene("bad", LoadSceneMode::Additive));
    EXPECT_TRUE(log.contains(LogLevel::Error, "scenes/bad.json: malformed JSON"));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);  // the parser's own line, from the preload
  }
  // Not there when preloaded, there when loaded: read then.
  SceneManager::preloadScene("late");
  // Written whole under another name and renamed, so the preload's reader never meets it half
  // written: it finds no file, or the whole of it.
  std::ofstream(content / "scenes/late.json.part") << R"({"objects": [{"name": "Late"}]})";
  // The temporary stream closed at the end of the statement above, so the file is complete before
  // it takes its real name.
  std::filesystem::rename(content / "scenes/late.json.part", content / "scenes/late.json");
  EXPECT_TRUE(SceneManager::loadScene("late", LoadSceneMode::Additive));
  EXPECT_NE(findObject("/Late"), nullptr);
}

namespace {
// What a build made, in order: each object's path with its recorder's title and target.
void outline(const GameObject* o, const std::string& parent, Lines& out, std::vector<uint64_t>& ids) {
  std::string line = parent + "/" + o->name();
  // Pushed before the children are visited, so the ids are listed in file order, parent first. If
  // they also rise, the objects were made in that order.
  ids.push_back(o->instanceId());
  if (auto* r = o->getComponent<Recorder>())
    line += " " + r->title + (r->target ? " -> " + r->target->name() : std::string());
  out.push_back(line);
  for (size_t i = 0; i < o->childCount(); ++i) outline(o->child(i), parent + "/" + o->name(), out, ids);
}

// C points to Z, which comes later in the file, so the reference cannot be resolved while C is
// being made. Z points to Right, which exists only through T's template.
const char* nestedScene = R"({"objects": [
  {"name": "A", "children": [
    {"name": "B", "children": [{"name": "C", "components": [{"type": "Recorder", "title": "c", "target": "Z"}]}]}]},
  {"name": "T", "template": "templates/pair", "override": {"Recorder": {"title": "t"}},
   "children": [{"name": "Extra"}]},
  {"name": "Z", "components": [{"type": "Recorder", "title": "z", "target": "T/Right"}]}
]})";
}  // namespace

// Built a few objects at a time, a file makes the same objects, in the same order (their ids
// follow the file), as when built at once; a template's tree counts as one object; the
// references resolve and the errors come out at the end.
TEST_F(EngineTest, ABuildAFewObjectsAtATimeMakesWhatAWholeBuildMakes) {
  writeContent("templates/pair.json", R"({"objects": [{"name": "Pair", "components": [{"type": "Recorder"}],
    "children": [{"name": "Left"}, {"name": "Right"}]}]})");
  std::string error;
  auto doc = JSONNode::parse(nestedScene);
  ASSERT_TRUE(doc);
  auto whole = SceneBuilder::build(*doc, "nested.json", error);
  ASSERT_TRUE(whole) << error;
  Lines expected;
  std::vector<uint64_t> wholeIds;
  for (auto& r : whole->roots) outline(r.get(), "", expected, wholeIds);
  EXPECT_TRUE(std::is_sorted(wholeIds.begin(), wholeIds.end()));
  // T keeps its own name instead of the template's Pair, takes its title from the override, and
  // has the template's children before its own Extra.
  EXPECT_EQ(expected, (Lines{"/A", "/A/B", "/A/B/C c -> Z", "/T t", "/T/Left", "/T/Right", "/T/Extra",
                             "/Z z -> Right"}));
  for (int step : {1, 2, 5, 1000}) {
    SCOPED_TRACE(step);
    IncrementalBuild b(*doc, "nested.json");
    // Starts at 1 because the loop counts only the calls that return false; the last one, which
    // returns true, belongs to the total. With step 1 that is 5 + 1 = 6.
    int advances = 1;
    while (!b.advance(step)) ++advances;
    if (step == 1) {
      EXPECT_EQ(advances, 6);  // A, B, C, T (with its template's tree), Extra, Z
    }
    auto built = b.finish(error);
    ASSERT_TRUE(built) << error;
    Lines got;
    std::vector<uint64_t> ids;
    for (auto& r : built->roots) outline(r.get(), "", got, ids);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << "objects made out of file order";
  }
  // Finishing early builds the rest; a fault in a late object fails the whole file.
  auto bad = JSONNode::parse(R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C", "colour": 1}]}]})");
  IncrementalBuild b(*bad, "bad.json");
  // One step makes only A, so the unknown key in C has not been met yet; finish builds B and C and
  // reports it.
  EXPECT_FALSE(b.advance(1));
  EXPECT_FALSE(b.finish(error));
  EXPECT_NE(error.find("bad.json: /B/C: unknown key \"colour\""), std::string::npos) << error;
}

// Preloaded, a scene's objects are built over the frames that follow, in no scene and not
// awake, a few each frame; its load wakes them as a load without a preload would.
TEST_F(EngineTest, APreloadedSceneIsBuiltOverTheNextFramesAndWokenAtItsLoad) {
  // Makes roots R0 to R59, each with a Recorder and a child K without one. Last is added when the
  // file is written and points to the K under R0, which gives 61 roots.
  std::string objects;
  for (int i = 0; i < 60; ++i)
    objects += cat(i ? "," : "", R"({"name": "R)", i, R"(", "components": [{"type": "Recorder"}], "children": [{"name": "K"}]})");
  writeContent("scenes/big.json", cat(R"({"objects": [)", objects, R"(, {"name": "Last", "components":
    [{"type": "Recorder", "target": "R0/K"}]}]})"));
  SceneManager::preloadScene("big");
  frames(1);
  const size_t before = SceneManager::sceneCount();
  EXPECT_EQ(findObject("/R0"), nullptr);  // built, but in no scene
  frames(9);
  EXPECT_TRUE(journal().empty());         // and nothing woke
  EXPECT_EQ(SceneManager::sceneCount(), before);
  ASSERT_TRUE(SceneManager::loadScene("big", LoadSceneMode::Additive));
  Scene* big = SceneManager::getSceneByName("big");
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->rootObjects().size(), 61u);
  EXPECT_EQ(big->find("Last")->getComponent<Recorder>()->target.get(), big->find("R0/K"));
  // The 61 recorders give two entries each, 122 in all; the K children have none. The recorder of
  // root n begins at index 2n, so R59 is at 118 and Last at 120.
  ASSERT_EQ(journal().size(), 122u);  // awake and onEnable of each, in file order
  EXPECT_EQ(journal().front(), "R0:awake");
  EXPECT_EQ(journal()[118], "R59:awake");
  EXPECT_EQ(journal()[120], "Last:awake");

  // Dropped preloads leave nothing behind, and the load reads the file again.
  SceneManager::unloadScene(big);
  journal().clear();
  SceneManager::preloadScene("big");
  frames(2);
  // Without the discard, the load below could use objects already built from the old text; finding
  // Changed shows that the file was read anew.
  SceneManager::discardPreloaded();
  writeContent("scenes/big.json", R"({"objects": [{"name": "Changed"}]})");
  ASSERT_TRUE(SceneManager::loadScene("big", LoadSceneMode::Additive));
  EXPECT_NE(findObject("/Changed"), nullptr);
  EXPECT_EQ(findObject("/R0"), nullptr);

  // A preload of a broken file fails its load as a load without one would.
  writeContent("scenes/bad.json", R"({"objects": [{"name": "A",)");
  LogCapture log;
  SceneManager::preloadScene("bad");
  frames(2);
  EXPECT_FALSE(SceneManager::loadScene("bad", LoadSceneMode::Additive));
  EXPECT_TRUE(log.contains(LogLevel::Error, "scenes/bad.json: malformed JSON"));
  // A scene preloaded and never loaded goes with the engine (the fixture's teardown).
  writeContent("scenes/level.json", levelScene);
  SceneManager::preloadScene("level");
  frames(1);
}

TEST_F(EngineTest, ContentPathsStayInsideTheContentFolder) {
  // Refused are steps to a parent, even behind an ordinary folder as in a/../../b, and also
  // absolute paths, empty parts, backslashes, an empty path and a leading dot.
  for (const char* bad : {"../x.json", "/etc/passwd", "a/../../b", "a//b", "a\\b", "", "./a"})
    EXPECT_FALSE(SceneBuilder::resolve(bad).has_value()) << bad;
  EXPECT_TRUE(SceneBuilder::resolve("scenes/level_1.json").has_value());
}

TEST_F(EngineTest, CopiesPointIntoThemselves) {
  writeContent("scenes/level.json", levelScene);
  ASSERT_TRUE(SceneManager::loadScene("level", LoadSceneMode::Additive));
  GameObject* level = findObject("/Level");
  GameObject* outside = GameObject::create("Outside");
  // Gives Goal a target outside the tree to be copied, so the copy shows both kinds of reference:
  // remapped when the target is copied too, kept when it is not.
  level->findChild("Goal")->getComponent<Recorder>()->target = Ref<GameObject>(outside);
  journal().clear();
  GameObject* copy = instantiate(level, Vector3(5, 0, 0), Quaternion::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, level);
  auto* pet = copy->findChild("Pet")->getComponent<Recorder>();
  GameObject* copyGoal = copy->findChild("Goal");
  EXPECT_EQ(pet->target.get(), copyGoal);                                     // inside: remapped
  EXPECT_EQ(pet->buddy.get(), copyGoal->getComponent<Recorder>());
  EXPECT_EQ(copyGoal->getComponent<Recorder>()->target.get(), outside);       // outside: kept
  EXPECT_EQ(pet->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(copy->findChild("Pet")->activeSelf());
  EXPECT_TRUE(Vector3::approximately(copy->transform()->position(), {5, 0, 0}, 1e-5f));
  EXPECT_EQ(journal(), (Lines{"Goal:awake", "Goal:onEnable"}));  // the copy woke inside the call

  // The target path starts at the template's root name, Spring. It has to lead to each copy's own
  // Top, even where the root is renamed, as S1 is below.
  writeContent("templates/spring.json",
               R"({"objects": [{"name": "Spring", "components": [{"type": "Recorder", "counter": 7, "target": "Spring/Top"}],
                   "children": [{"name": "Top"}]}]})");
  writeContent("scenes/springs.json",
               R"({"objects": [{"name": "S1", "template": "templates/spring", "position": [3, 0, 0],
                                "override": {"Recorder": {"counter": 9}}}]})");
  // Two copies under one parent: a reference resolved by searching the whole scene would give both
  // the same Top.
  GameObject* t1 = instantiateTemplate("spring", outside);
  GameObject* t2 = instantiateTemplate("spring", outside);
  ASSERT_TRUE(t1 && t2);
  EXPECT_EQ(t1->getComponent<Recorder>()->target.get(), t1->findChild("Top"));
  EXPECT_EQ(t2->getComponent<Recorder>()->target.get(), t2->findChild("Top"));
  EXPECT_EQ(outside->childCount(), 2u);
  ASSERT_TRUE(SceneManager::loadScene("springs", LoadSceneMode::Additive));
  GameObject* s1 = findObject("S1");
  ASSERT_NE(s1, nullptr);
  // The override's 9 wins over the template's 7; the target, which the override does not mention,
  // stays.
  EXPECT_EQ(s1->getComponent<Recorder>()->counter, 9);
  EXPECT_EQ(s1->getComponent<Recorder>()->target.get(), s1->findChild("Top"));
  EXPECT_EQ(instantiateTemplate("missing"), nullptr);
}

TEST_F(EngineTest, RegistryRoundTripsFieldsAndFindsClasses) {
  const TypeInfo* t = Registry::find("Recorder");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isA(Behaviour::staticType()));
  // The flag goes with the class that handles the callback: Recorder has it, its base Behaviour
  // does not.
  EXPECT_TRUE(t->callbacks() & CallUpdate);
  EXPECT_FALSE(Behaviour::staticType().callbacks() & CallUpdate);
  // Own fields first, then the bases' ("enabled" of Behaviour).
  std::vector<std::string> names;
  for (auto* f : t->allFields()) names.push_back(f->name);
  EXPECT_EQ(names, (Lines{"counter", "speed", "title", "target", "buddy", "numbers", "enabled"}));
  EXPECT_TRUE(Registry::problems().empty());

  Recorder* r = GameObject::create("R")->addComponent<Recorder>();
  r->counter = 4;
  r->speed = 0.25f;
  r->title = "t";
  r->numbers = {5};
  // Writes r's registered fields to JSON and reads them into a second object. Comparing the two
  // written texts at the end also covers fields not checked one by one, such as enabled.
  JSONNode j = writeFields(*t, t->fromObject(r));
  Recorder* s = GameObject::create("S")->addComponent<Recorder>();
  std::string err;
  ASSERT_TRUE(readFields(*t, t->fromObject(s), j, nullptr, err)) << err;
  EXPECT_EQ(s->counter, 4);
  EXPECT_FLOAT_EQ(s->speed, 0.25f);
  EXPECT_EQ(s->title, "t");
  EXPECT_EQ(s->numbers, (std::vector<int>{5}));
  EXPECT_EQ(writeFields(*t, t->fromObject(s)).toJSON(), j.toJSON());

  auto made = t->createObject();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(&made->type(), t);
  bool found = false;
  // found tells whether the class has a method of that name; for "nothing" both it and the result
  // are false.
  EXPECT_TRUE(Registry::call(r, "pingWith", Arg(3), &found));
  EXPECT_TRUE(found);
  EXPECT_FALSE(Registry::call(r, "nothing", Arg(), &found));
  EXPECT_FALSE(found);
}

TEST(Layers, NamesAndMasks) {
  // Layer names are global, so they are reset before and after; the test needs no engine.
  Layers::reset();
  Layers::setName(8, "Player");
  Layers::setName(9, "Obstacles");
  EXPECT_EQ(Layers::nameToLayer("Player"), 8);
  EXPECT_EQ(Layers::nameToLayer("Nope"), -1);
  EXPECT_EQ(Layers::nameToLayer("Default"), 0);
  // An unknown name adds no bit, so the mask is 256 + 512 = 768.
  uint32_t m = Layers::mask({"Player", "Obstacles", "Nope"});
  EXPECT_EQ(m, (1u << 8) | (1u << 9));
  EXPECT_TRUE(Layers::inMask(9, m));
  EXPECT_FALSE(Layers::inMask(0, m));
  // A mask has 32 bits, so layer 40 must be ruled out before any shift; shifting a 32-bit value by
  // 40 is undefined.
  EXPECT_FALSE(Layers::inMask(40, Layers::everything));
  Layers::reset();
  EXPECT_EQ(Layers::name(8), "");
}

namespace {
// A component with a field called "type", as some game classes have.
class Kinded : public engine::Behaviour {
  TW_CLASS(Kinded, engine::Behaviour)
public:
  int kind = 0;
};
}  // namespace

TW_REGISTER(Kinded) { r.field("type", &Kinded::kind); }

// An entry normally names its class with "type". With "class" doing that, "type" is free to be
// read as a field, so A gets 2. In an override the class name is the key, so "type" is already a
// field there, and B gets 3 over the member's default of 0.
TEST_F(EngineTest, ClassKeyLetsAComponentSetAFieldCalledType) {
  writeContent("scenes/kinds.json", R"({"objects": [
    {"name": "A", "components": [{"class": "Kinded", "type": 2}]},
    {"name": "B", "template": "templates/kinded", "override": {"Kinded": {"type": 3}}}]})");
  writeContent("templates/kinded.json", R"({"objects": [{"name": "K", "components": [{"type": "Kinded"}]}]})");
  ASSERT_TRUE(SceneManager::loadScene("kinds", LoadSceneMode::Additive));
  EXPECT_EQ(findObject("A")->getComponent<Kinded>()->kind, 2);
  EXPECT_EQ(findObject("B")->getComponent<Kinded>()->kind, 3);
}

// Roots removed from the front, the middle and the end leave the others in order, each with
// its sibling index; moves and new roots after removals land where asked.
TEST_F(EngineTest, SceneRootsKeepTheirOrderThroughRemovals) {
  Scene* s = SceneManager::createScene("Roots");
  // GameObject::create puts new roots into the active scene, so this one has to be active before
  // the loop.
  SceneManager::setActiveScene(s);
  std::vector<GameObject*> made;
  for (int i = 0; i < 12; ++i) made.push_back(GameObject::create(std::to_string(i)));
  // Joins the root names in order and checks on the way that each root's own index agrees with its
  // position.
  auto names = [s] {
    std::string out;
    for (size_t i = 0; i < s->rootCount(); ++i) {
      GameObject* r = s->root(i);
      EXPECT_EQ(r->siblingIndex(), int(i)) << r->name();
      out += r->name() + " ";
    }
    return out;
  };
  // Takes from the front (0 and 1, later 2 and 3), the middle (5) and the end (11), leaving 4 6 7
  // 8 9 10. The pointers of destroyed objects stay in made and must not be used again.
  for (int i : {0, 1, 5, 11, 2, 3}) Object::destroyImmediate(made[size_t(i)]);
  EXPECT_EQ(s->find("8"), made[8]);
  EXPECT_EQ(s->find("5"), nullptr);
  EXPECT_EQ(s->rootObjects().size(), 6u);
  Object::destroyImmediate(made[4]);
  EXPECT_EQ(names(), "6 7 8 9 10 ");
  // 10 goes to the front and the others move back one: 10 6 7 8 9. Then 7 leaves, and the new root
  // is added at the end.
  made[10]->setSiblingIndex(0);
  Object::destroyImmediate(made[7]);
  GameObject* added = GameObject::create("new");
  EXPECT_EQ(names(), "10 6 8 9 new ");
  // Leaving the roots and coming back does not restore the old place: 6 is put at the end.
  made[6]->setParent(added);
  made[6]->setParent(nullptr);
  EXPECT_EQ(names(), "10 8 9 new 6 ");
  EXPECT_EQ(s->rootObjects().size(), 5u);
}

// The inverse of a world pose is kept with it: after any change of the object, an ancestor or
// the hierarchy it must be the inverse of the pose as it is then, to the bit.
TEST_F(EngineTest, AKeptInverseFollowsEveryChangeOfTheWorldPose) {
  GameObject* root = GameObject::create("Root");
  GameObject* mid = GameObject::create("Mid");
  GameObject* leaf = GameObject::create("Leaf");
  GameObject* other = GameObject::create("Other");
  mid->setParent(root, false);
  leaf->setParent(mid, false);
  other->transform()->setPosition({-4, 1, 0});
  struct Step {
    const char* change;
    std::function<void()> apply;
  } steps[] = {
      {"nothing", [] {}},
      {"the leaf moves", [&] { leaf->transform()->setLocalPosition({1.5f, -2, 0}); }},
      {"the leaf turns", [&] { leaf->transform()->setLocalRotation(Quaternion::euler(0, 0, 33)); }},
      {"the root moves", [&] { root->transform()->setPosition({3, 4, 0}); }},
      {"the middle turns", [&] { mid->transform()->setRotation(Quaternion::euler(0, 0, -71)); }},
      {"the middle scales", [&] { mid->transform()->setLocalScale({2, 0.5f, 1}); }},
      {"the root scales negative", [&] { root->transform()->setLocalScale({-1, 1, 1}); }},
      {"the leaf is moved in the world", [&] { leaf->transform()->setPosition({0.25f, 7, 0}); }},
      {"the middle goes under another", [&] { mid->setParent(other, true); }},
      {"the other root moves", [&] { other->transform()->setPosition({10, -3, 0}); }},
      {"the middle becomes a root", [&] { mid->setParent(nullptr, false); }},
  };
  for (const Step& s : steps) {
    s.apply();
    for (GameObject* o : {root, mid, leaf, other}) {
      const Transform* t = o->transform();
      // Asked twice: the second answer comes from what the first one kept.
      for (int ask = 0; ask < 2; ++ask) {
        Matrix4x4 kept = t->worldToLocalMatrix(), fresh = t->localToWorldMatrix().inverse();
        EXPECT_EQ(std::memcmp(&kept, &fresh, sizeof kept), 0) << s.change << ": " << o->name();
      }
    }
  }
}
